// The plural forms of the game's own catalogues, read by the game's reader:
// each number takes its language's form, and the panel's rests show it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locale/Catalogue.h"
#include "tests/locale/Fixtures.h"

namespace masu::locale {
namespace {

struct Case {
    const char* language;
    std::vector<std::size_t> forms;  // for 1, 2, 5, 11, 21 and 22
};

TEST(CataloguePlurals, EachNumberTakesItsLanguagesForm) {
    static constexpr unsigned long kNumbers[] = {1, 2, 5, 11, 21, 22};
    const Case cases[] = {
        {"ru", {0, 1, 2, 2, 0, 1}},  // 1 ход, 2 хода, 5 ходов, 11 ходов, 21 ход, 22 хода
        {"pl", {0, 1, 2, 2, 2, 1}},  // 1 tura, 2 tury, 5 tur, 11 tur, 21 tur, 22 tury
        {"ar", {1, 2, 3, 4, 4, 4}},  // one, two, few (3-10), many (11-99)
    };
    const std::string panel = "位置: {position}  休: {rests}";
    for (const Case& c : cases) {
        const std::string po = test::ReadFile(std::string(MASU_TEST_PO_DIR) + "/" + c.language + ".po");
        const std::filesystem::path mo = test::TestFolder(c.language) / "masumeguri.mo";
        test::WriteFile(mo, test::Msgfmt(po));
        const CatalogueRead read = LoadCatalogue(mo);
        ASSERT_EQ(read.error, "") << c.language;
        for (std::size_t i = 0; i < std::size(kNumbers); ++i)
            EXPECT_EQ(read.catalogue.Plural().FormFor(kNumbers[i]), c.forms[i]) << c.language << " " << kNumbers[i];
        // The panel's entry shows one text for numbers of one form, and
        // another for numbers of another.
        for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
            const std::string* shown = read.catalogue.FindPlural("panel", panel, kNumbers[i]);
            ASSERT_NE(shown, nullptr) << c.language;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_EQ(*shown == *read.catalogue.FindPlural("panel", panel, kNumbers[j]), c.forms[i] == c.forms[j])
                    << c.language << " " << kNumbers[i] << " and " << kNumbers[j];
        }
    }
}

}  // namespace
}  // namespace masu::locale
