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

private:
    Catalogue catalogue_;
};

// The gettext domain of the game's catalogues.
inline constexpr std::string_view kDomain = "masumeguri";

// Where the catalogue of `language` lies under a locale folder:
// <folder>/<language>/LC_MESSAGES/masumeguri.mo.
std::filesystem::path CataloguePath(const std::filesystem::path& folder, const std::string& language);

// The locale folder the game reads: MASU_LOCALEDIR when it is set; the build
// tree's own (<build>/locale, where the build writes the catalogues) when
// `executable` lies inside the build tree; else the installed one.
std::filesystem::path LocaleFolder(const Environment& environment, const std::filesystem::path& executable);

struct ChosenTexts {
    std::unique_ptr<masu::Texts> texts;  // never null
    std::string problem;  // one line on the catalogue that could not be used, or empty
};

// The player's texts from the catalogues in `folder`, as the environment
// chooses them.
ChosenTexts PlayerTexts(const std::filesystem::path& folder, const Environment& environment);

// The player's texts for this process: its environment, the catalogues
// beside its executable. A catalogue that cannot be used is told on
// `errors` in one line, and the game keeps its own texts.
std::unique_ptr<masu::Texts> WindowTexts(std::ostream& errors);

}  // namespace masu::locale
