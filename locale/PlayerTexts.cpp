/*
 * Leads from the environment to the object that translates the window's texts. WindowTexts finds
 * the executable, LocaleFolder derives the folder of catalogues from it, and PlayerTexts has a
 * language chosen and its catalogue loaded, falling back to the source texts on failure. The one
 * shared state is windowLanguage: WindowTexts sets it, so it has to run before WindowLanguage can
 * name a catalogue's language.
 */
#include "locale/PlayerTexts.h"

#include "text/Utf8.h"

#include <ostream>
#include <system_error>

namespace masu::locale {

std::string CatalogueTexts::Translate(std::string_view context, std::string_view source) const {
    const std::string* translation = catalogue_.Find(context, source);
    return translation != nullptr ? *translation : std::string(source);
}

// Without a translation the source comes back unchanged whatever n is: the plural rule applies
// only inside FindPlural.
std::string CatalogueTexts::TranslatePlural(std::string_view context, std::string_view source, unsigned long n) const {
    const std::string* translation = catalogue_.FindPlural(context, source, n);
    return translation != nullptr ? *translation : std::string(source);
}

std::filesystem::path CataloguePath(const std::filesystem::path& folder, const std::string& language) {
    return folder / language / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
}

std::filesystem::path LocaleFolder(const Environment& environment, const std::filesystem::path& executable) {
    if (const std::string chosen = environment("MASU_LOCALEDIR").value_or(""); !chosen.empty()) return chosen;
    if (!executable.is_absolute()) return {};  // never a folder relative to wherever the game was started
    // Folds any ".." by the path's text alone, without asking the disk: /opt/game/bin joined with
    // ../share would become /opt/game/share.
    return (executable.parent_path() / MASU_LOCALEDIR_FROM_BINDIR).lexically_normal();
}

ChosenTexts PlayerTexts(const std::filesystem::path& folder, const Environment& environment) {
    ChosenTexts chosen;
    // An empty folder has to answer no here, or the path would be relative to the working
    // directory. The error_code makes a failed lookup a plain no instead of an exception.
    const auto hasCatalogue = [&](const std::string& language) {
        std::error_code failure;
        return !folder.empty() && std::filesystem::exists(CataloguePath(folder, language), failure);
    };
    if (const std::optional<std::string> language = ChooseCatalogue(environment, hasCatalogue)) {
        const std::filesystem::path file = CataloguePath(folder, *language);
        if (folder.empty()) {
            chosen.problem = "no catalogue for the language '" + text::Printable(*language) +
                             "': the program's own folder is not known; the game shows its own texts";
        } else if (!hasCatalogue(*language)) {
            // Reached when ChooseCatalogue fell back to English without finding its catalogue.
            chosen.problem = "no catalogue for the language '" + text::Printable(*language) + "' in " +
                             text::Printable(folder.string()) + "; the game shows its own texts";
        } else if (CatalogueRead read = LoadCatalogue(file); !read.error.empty()) {
            chosen.problem = read.error + "; the game shows its own texts";
        } else {
            chosen.texts = std::make_unique<CatalogueTexts>(std::move(read.catalogue));
            chosen.language = *language;
        }
    }
    // Covers both a locale that asks for the game's own texts, where problem stays empty, and each
    // failure above.
    if (!chosen.texts) chosen.texts = std::make_unique<masu::SourceTexts>();
    return chosen;
}

namespace {
std::string windowLanguage{kOwnLanguage};
}  // namespace

std::unique_ptr<masu::Texts> WindowTexts(std::ostream& errors) {
    std::error_code failure;
    // When the link cannot be read the path is empty, and LocaleFolder then knows no folder unless
    // MASU_LOCALEDIR is set.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    const Environment environment = ProcessEnvironment();
    ChosenTexts chosen = PlayerTexts(LocaleFolder(environment, executable), environment);
    if (!chosen.problem.empty()) errors << "masumeguri: " << chosen.problem << "\n";
    windowLanguage = chosen.language;
    // A member of a local is not moved implicitly on return, and a unique_ptr cannot be copied.
    return std::move(chosen.texts);
}

std::string WindowLanguage() { return windowLanguage; }

}  // namespace masu::locale
