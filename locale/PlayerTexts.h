// The texts the window shows the player: a catalogue of the player's
// language, or the game's own texts when the locale asks for them or a
// catalogue cannot be read.
#pragma once

#include "engine/Texts.h"
#include "locale/Catalogue.h"
#include "locale/Language.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace masu::locale {

// The game's texts through one catalogue; a text it does not translate stays
// the game's own.
class CatalogueTexts final : public masu::Texts {
public:
    explicit CatalogueTexts(Catalogue catalogue) : catalogue_(std::move(catalogue)) {}
    std::string Translate(std::string_view context, std::string_view source) const override;
    std::string TranslatePlural(std::string_view context, std::string_view source, unsigned long n) const override;

private:
    Catalogue catalogue_;
};

// The gettext domain of the game's catalogues.
inline constexpr std::string_view kDomain = "masumeguri";

// Where the catalogue of `language` lies under a locale folder:
// <folder>/<language>/LC_MESSAGES/masumeguri.mo.
std::filesystem::path CataloguePath(const std::filesystem::path& folder, const std::string& language);

// The locale folder the game reads: MASU_LOCALEDIR when it is set, else the
// one that lies where the install puts it relative to the folder of
// `executable` (an absolute path), wherever the program was installed or
// moved to (the build tree lays it out the same way). Empty when neither is
// known.
std::filesystem::path LocaleFolder(const Environment& environment, const std::filesystem::path& executable);

// The language of the game's own texts.
inline constexpr std::string_view kOwnLanguage = "ja";

struct ChosenTexts {
    std::unique_ptr<masu::Texts> texts;  // never null
    std::string problem;  // one line on the catalogue that could not be used, or empty
    // The language the texts are in: kOwnLanguage, or the catalogue's
    // folder name ("en", "pt_BR").
    std::string language{kOwnLanguage};
};

// The player's texts from the catalogues in `folder`, as the environment
// chooses them.
ChosenTexts PlayerTexts(const std::filesystem::path& folder, const Environment& environment);

// The player's texts for this process: its environment, the catalogues
// where it was installed with its executable. A catalogue that cannot be
// used is told on `errors` in one line, and the game keeps its own texts.
std::unique_ptr<masu::Texts> WindowTexts(std::ostream& errors);

// The language of the texts WindowTexts last gave (kOwnLanguage before it
// did), for the toolkit's own texts to follow.
std::string WindowLanguage();

}  // namespace masu::locale
