/*
 * Turns the locale variables into the name of one catalogue folder, or into nothing when the
 * game's own texts are wanted. ChooseCatalogue settles the locale first, then goes through the
 * names to try, has LocaleVariants list the folders of each, and returns the first one the
 * caller's hasCatalogue accepts. No state is kept, and whether a catalogue exists is learnt only
 * through that callback.
 */
#include "locale/Language.h"

#include <cstdlib>

namespace masu::locale {
namespace {

constexpr std::string_view kEnglish = "en";
constexpr std::string_view kGameLanguage = "ja";  // the game's own texts are Japanese

// A variable's value; unset and empty are the same, as for setlocale.
std::string Variable(const Environment& environment, std::string_view name) {
    return environment(name).value_or("");
}

std::string_view LanguageOf(std::string_view name) { return name.substr(0, name.find_first_of("_.@")); }

// "C", "POSIX" and their codesets ("C.UTF-8"): the locale of no language.
bool IsPlainLocale(std::string_view name) {
    const std::string_view language = LanguageOf(name);
    return language == "C" || language == "POSIX";
}

// Empty entries are dropped, so "de::en" gives de and en, and a list of nothing but colons gives
// none.
std::vector<std::string> SplitList(std::string_view list) {
    std::vector<std::string> entries;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(':', at), list.size());
        if (end > at) entries.emplace_back(list.substr(at, end - at));
        at = end + 1;
    }
    return entries;
}

}  // namespace

Environment ProcessEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the copy.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

std::vector<std::string> LocaleVariants(std::string_view name) {
    const std::string_view language = LanguageOf(name);
    const bool letters = !language.empty() && language.find_first_not_of(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
    // The variants become parts of a path in CataloguePath, so a slash after the language, as in
    // "de_DE/x", refuses the whole name.
    if (!letters || name.find('/') != std::string_view::npos) return {};
    const std::size_t modifierAt = name.find('@');
    const std::string_view beforeModifier = name.substr(0, modifierAt);
    const std::string_view modifier = modifierAt == std::string_view::npos ? "" : name.substr(modifierAt);
    const std::string_view withTerritory = beforeModifier.substr(0, beforeModifier.find('.'));
    const std::string territory(withTerritory.substr(language.size()));  // "_DE" or empty
    std::vector<std::string> variants;
    const auto add = [&](const std::string& variant) {
        if (variants.empty() || variants.back() != variant) variants.push_back(variant);
    };
    const std::string lang(language);
    if (modifier.size() > 1) {
        if (!territory.empty()) add(lang + territory + std::string(modifier));
        add(lang + std::string(modifier));
    }
    if (!territory.empty()) add(lang + territory);
    add(lang);
    return variants;
}

std::optional<std::string> ChooseCatalogue(const Environment& environment,
                                           const std::function<bool(const std::string& folder)>& hasCatalogue) {
    std::string locale;
    // The first variable that is not empty decides alone: LC_ALL=C wins over LANG=de_DE.
    for (const std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Variable(environment, name);
        if (!locale.empty()) break;
    }
    // Settled before LANGUAGE is read, so LANGUAGE=de changes nothing while all three variables
    // are unset.
    if (locale.empty() || IsPlainLocale(locale)) return std::nullopt;
    std::vector<std::string> wanted = SplitList(Variable(environment, "LANGUAGE"));
    if (wanted.empty()) wanted = {locale};
    for (const std::string& name : wanted) {
        // gettext stops at C or POSIX in the list and shows the texts untranslated.
        if (IsPlainLocale(name) || LanguageOf(name) == kGameLanguage) return std::nullopt;
        for (const std::string& folder : LocaleVariants(name)) {
            if (hasCatalogue(folder)) return folder;
        }
    }
    // hasCatalogue may have said no to this folder or never been asked about it, so the caller has
    // to check it before loading.
    return std::string(kEnglish);
}

}  // namespace masu::locale
