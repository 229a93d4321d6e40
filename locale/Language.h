// Which language the window shows, read from the environment as gettext
// reads it. The environment is a parameter, so that any locale can be
// tried without the machine having it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace masu::locale {

// The value of an environment variable, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;
// The process's own environment.
Environment ProcessEnvironment();

// The folders a locale name ("de_DE.UTF-8@euro") is looked for in, most
// specific first, as gettext tries them: de_DE@euro, de@euro, de_DE, de.
// Nothing for a name that is no locale (empty, no language, a '/').
std::vector<std::string> LocaleVariants(std::string_view name);

// The catalogue the window reads, as a folder name ("en", "pt_BR"), or
// nothing for the game's own texts. LANGUAGE (a list separated by colons)
// comes first unless the locale is C or POSIX; else LC_ALL, LC_MESSAGES,
// LANG. A Japanese locale, C, POSIX or none: the game's own texts. A locale
// with a catalogue: that one. Any other: English, since few of its speakers
// read Japanese.
std::optional<std::string> ChooseCatalogue(const Environment& environment,
                                           const std::function<bool(const std::string& folder)>& hasCatalogue);

}  // namespace masu::locale
