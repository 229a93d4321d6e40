// The language the window shows, from environments given as tables: no
// test reads the machine's own locale or needs a locale installed.
#include "locale/Language.h"
#include "tests/locale/Fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace masu::locale {
namespace {

using test::Given;
using test::Variables;

// The catalogues of a locale folder in these tests.
const std::set<std::string> kCatalogues = {"en", "fr", "pt_BR", "de@euro", "de_CH", "sr_RS@latin"};

std::string Chosen(const Variables& variables) {
    const std::optional<std::string> catalogue =
        ChooseCatalogue(Given(variables), [](const std::string& folder) { return kCatalogues.contains(folder); });
    return catalogue.value_or("(own texts)");
}

struct Case {
    Variables environment;
    std::string chosen;
};

TEST(ChooseCatalogue, FollowsTheLocaleAsGettextDoes) {
    const std::string own = "(own texts)";
    const std::vector<Case> cases = {
        // The game's own texts: no locale, C, POSIX, Japanese.
        {{}, own},
        {{{"LANG", ""}, {"LC_ALL", ""}}, own},
        {{{"LANG", "C"}}, own},
        {{{"LANG", "POSIX"}}, own},
        {{{"LANG", "C.UTF-8"}}, own},
        {{{"LANG", "ja_JP.UTF-8"}}, own},
        {{{"LANG", "ja"}}, own},
        {{{"LC_ALL", "ja_JP.eucJP"}, {"LANG", "fr_FR.UTF-8"}}, own},
        // A language with a catalogue, most specific variant first.
        {{{"LANG", "en_US.UTF-8"}}, "en"},
        {{{"LANG", "fr_CA.UTF-8"}}, "fr"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        {{{"LANG", "de_CH.UTF-8"}}, "de_CH"},
        {{{"LANG", "de_DE.UTF-8@euro"}}, "de@euro"},
        {{{"LANG", "de_CH.UTF-8@euro"}}, "de@euro"},  // ll@modifier before ll_CC, as gettext
        {{{"LANG", "sr_RS.UTF-8@latin"}}, "sr_RS@latin"},
        // Any other language: English.
        {{{"LANG", "pt_PT.UTF-8"}}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "en"},
        {{{"LANG", "ko_KR.UTF-8"}}, "en"},
        {{{"LANG", "sr_RS.UTF-8"}}, "en"},
        // LC_ALL, then LC_MESSAGES, then LANG; an empty one counts as unset.
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, "fr"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, "fr"},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, own},
        {{{"LC_ALL", "C"}, {"LANG", "fr_FR.UTF-8"}}, own},
        {{{"LC_CTYPE", "fr_FR.UTF-8"}}, own},  // only the messages' category counts
        // LANGUAGE: its first entry with a catalogue, Japanese or C on the way stop at the own texts.
        {{{"LANGUAGE", "fr:en"}, {"LANG", "en_US.UTF-8"}}, "fr"},
        {{{"LANGUAGE", "ko:pt_BR:fr"}, {"LANG", "en_US.UTF-8"}}, "pt_BR"},
        {{{"LANGUAGE", "::fr::"}, {"LANG", "en_US.UTF-8"}}, "fr"},
        {{{"LANGUAGE", "ko:ja:fr"}, {"LANG", "en_US.UTF-8"}}, own},
        {{{"LANGUAGE", "C:fr"}, {"LANG", "en_US.UTF-8"}}, own},
        {{{"LANGUAGE", "ko:it"}, {"LANG", "fr_FR.UTF-8"}}, "en"},
        {{{"LANGUAGE", "fr"}, {"LANG", "ja_JP.UTF-8"}}, "fr"},
        {{{"LANGUAGE", ""}, {"LANG", "fr_FR.UTF-8"}}, "fr"},
        // ... but not when the locale is C or POSIX, or not set at all.
        {{{"LANGUAGE", "fr"}}, own},
        {{{"LANGUAGE", "fr"}, {"LANG", "C"}}, own},
        {{{"LANGUAGE", "fr"}, {"LC_ALL", "POSIX"}, {"LANG", "en_US.UTF-8"}}, own},
        {{{"LANGUAGE", "fr"}, {"LANG", "C.UTF-8"}}, own},
        // Names that are no locale are passed over.
        {{{"LANGUAGE", "../../fr:/tmp/fr:fr/..:_FR"}, {"LANG", "fr_FR.UTF-8"}}, "en"},
        {{{"LANG", "../fr"}}, "en"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
        EXPECT_EQ(Chosen(c.environment), c.chosen) << shown;
    }
}

TEST(LocaleVariants, MostSpecificFirstAsGettextTriesThem) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"de_DE.UTF-8@euro", {"de_DE@euro", "de@euro", "de_DE", "de"}},
        {"de_DE@euro", {"de_DE@euro", "de@euro", "de_DE", "de"}},
        {"de.UTF-8@euro", {"de@euro", "de"}},
        {"de_DE.UTF-8", {"de_DE", "de"}},
        {"de_DE", {"de_DE", "de"}},
        {"de.ISO-8859-1", {"de"}},
        {"de@", {"de"}},
        {"de", {"de"}},
        {"", {}},
        {"_DE", {}},
        {".UTF-8", {}},
        {"..", {}},
        {"de/../..", {}},
        {"de_DE/x", {}},
        {"d3", {}},
    };
    for (const auto& [name, variants] : cases) EXPECT_EQ(LocaleVariants(name), variants) << name;
}

}  // namespace
}  // namespace masu::locale
