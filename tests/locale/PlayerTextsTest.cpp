// The texts the window gets from a locale folder and an environment, and
// where the game looks for its catalogues.
#include "locale/PlayerTexts.h"
#include "cli/GameOptions.h"
#include "text/Utf8.h"
#include "engine/Board.h"
#include "tests/locale/Fixtures.h"

#include <gtest/gtest.h>

#include <sstream>


namespace masu::locale {
namespace {

using test::Given;
using test::Variables;

// A locale folder with an English and a French catalogue.
class LocaleFolderFixture : public ::testing::Test {
protected:
    // The French catalogue has no entry for 休, and neither catalogue has スタート, so the tests can
    // also ask for texts that are missing.
    void SetUp() override {
        test::WriteFile(CataloguePath(folder_, "en"), test::WriteMo({{"square\x04ゴール", "Goal"}, {"rest\x04休", "R"}}));
        test::WriteFile(CataloguePath(folder_, "fr"), test::WriteMo({{"square\x04ゴール", "Arrivée"}}));
    }
    // Looks up one text in the given environment. Without a problem pointer the call itself
    // expects that nothing was reported; a test that awaits a refusal passes one and checks the
    // line.
    std::string Goal(const Variables& variables, std::string* problem = nullptr) {
        const ChosenTexts chosen = PlayerTexts(folder_, Given(variables));
        EXPECT_NE(chosen.texts, nullptr);
        if (problem != nullptr) *problem = chosen.problem;
        else EXPECT_EQ(chosen.problem, "");
        return chosen.texts->Translate("square", "ゴール");
    }
    // Made with the fixture object, when its test is already the current one, which TestFolder
    // needs for the folder's name.
    const std::filesystem::path folder_ = test::TestFolder();
};

TEST_F(LocaleFolderFixture, GivesTheCatalogueTheLocaleChooses) {
    EXPECT_EQ(Goal({{"LANG", "fr_FR.UTF-8"}}), "Arrivée");
    EXPECT_EQ(Goal({{"LANG", "en_GB.UTF-8"}}), "Goal");
    // There is no German catalogue here, so English steps in.
    EXPECT_EQ(Goal({{"LANG", "de_DE.UTF-8"}}), "Goal");
    EXPECT_EQ(Goal({{"LANG", "ja_JP.UTF-8"}}), "ゴール");
    EXPECT_EQ(Goal({{"LANG", "C"}}), "ゴール");
    EXPECT_EQ(Goal({}), "ゴール");
}

TEST_F(LocaleFolderFixture, TellsTheLanguageItsTextsAreIn) {
    struct Case {
        const char* lang;
        const char* language;
    };
    // The language told is that of the texts, not of the locale: de_DE gives en because its texts
    // come from the English catalogue. An empty LANG counts as unset and gives ja.
    for (const Case& c : {Case{"fr_FR.UTF-8", "fr"}, Case{"de_DE.UTF-8", "en"}, Case{"ja_JP.UTF-8", "ja"},
                          Case{"C.UTF-8", "ja"}, Case{"", "ja"}}) {
        EXPECT_EQ(PlayerTexts(folder_, Given({{"LANG", c.lang}})).language, c.language) << c.lang;
    }
    // Thirty bytes keep the 28-byte header and cut into the first table.
    std::filesystem::resize_file(CataloguePath(folder_, "fr"), 30);  // refused: the game's own texts
    EXPECT_EQ(PlayerTexts(folder_, Given({{"LANG", "fr_FR.UTF-8"}})).language, "ja");
}

TEST_F(LocaleFolderFixture, KeepsTheGamesOwnTextWhereACatalogueHasNone) {
    const ChosenTexts chosen = PlayerTexts(folder_, Given({{"LANG", "en_US.UTF-8"}}));
    EXPECT_EQ(chosen.texts->Translate("rest", "休"), "R");
    // The context is part of the key, so the English entry for 休 under "rest" does not answer for
    // "panel".
    EXPECT_EQ(chosen.texts->Translate("panel", "休"), "休");
    EXPECT_EQ(chosen.texts->Translate("square", "スタート"), "スタート");
}

TEST_F(LocaleFolderFixture, TellsInOneLineWhyACatalogueIsNotUsed) {
    std::string problem;
    // The header survives and still names one entry, with its table of originals at 36, beyond the
    // 30 bytes left.
    std::filesystem::resize_file(CataloguePath(folder_, "fr"), 30);
    EXPECT_EQ(Goal({{"LANG", "fr_FR.UTF-8"}}, &problem), "ゴール");
    EXPECT_EQ(problem, "the catalogue " + CataloguePath(folder_, "fr").string() +
                           " is refused: its table of originals (1 entries) runs past the end of the file;"
                           " the game shows its own texts");

    // With en gone as well, the fallback for de_DE has nothing to open; the message names en, the
    // catalogue looked for, and not de.
    std::filesystem::remove(CataloguePath(folder_, "en"));
    EXPECT_EQ(Goal({{"LANG", "de_DE.UTF-8"}}, &problem), "ゴール");
    EXPECT_EQ(problem, "no catalogue for the language 'en' in " + folder_.string() + "; the game shows its own texts");
}

TEST_F(LocaleFolderFixture, ACatalogueThatCannotBeReadGivesTheGamesOwnTexts) {
    std::filesystem::remove(CataloguePath(folder_, "fr"));
    // This file of procfs can be opened, but it refuses with EINVAL a read whose size is no
    // multiple of 8. The failure so comes from reading and not from opening, and it comes for root
    // too, whom missing permissions would not stop.
    std::filesystem::create_symlink("/proc/self/pagemap", CataloguePath(folder_, "fr"));
    std::string problem;
    EXPECT_EQ(Goal({{"LANG", "fr_FR.UTF-8"}}, &problem), "ゴール");
    EXPECT_EQ(problem, "the catalogue " + CataloguePath(folder_, "fr").string() +
                           " is refused: it cannot be read (Invalid argument); the game shows its own texts");
}

TEST(TerminalText, EscapesWhatATerminalObeysButKeepsTheLayout) {
    struct Case {
        std::string text, shown;
    };
    // Newline and tab stay, while a carriage return, which could send later text over the line,
    // becomes the four characters \x0d. Valid text in UTF-8 passes whole, but c2 9b encodes a
    // control character and is escaped byte by byte, as is the stray ff. The literal is split
    // before 2J because C++ would take the 2 for another digit of the \x9b escape.
    for (const Case& c : {
             Case{"Usage: masumeguri\n\t--help\n", "Usage: masumeguri\n\t--help\n"},
             Case{"使い方 🎲", "使い方 🎲"},
             Case{"\x1b]0;title\x07\x1b[2J", "\\x1b]0;title\\x07\\x1b[2J"},
             Case{"line\r\n", "line\\x0d\n"},
             Case{"\x7f\xc2\x9b" "2J", "\\x7f\\xc2\\x9b2J"},  // DEL, and the one-byte CSI of C1
             Case{"\xff", "\\xff"},
         }) {
        EXPECT_EQ(text::TerminalText(c.text), c.shown) << c.shown;
    }
}

TEST(TerminalText, HelpFromACatalogueCannotRetitleOrClearTheTerminal) {
    const std::filesystem::path folder = test::TestFolder();
    test::WriteFile(CataloguePath(folder, "en"),
                    test::WriteMo({{"help\x04show this help and exit", "show\x1b]0;owned\x07 help\x1b[2J"}}));
    const ChosenTexts chosen = PlayerTexts(folder, Given({{"LANG", "en_US.UTF-8"}}));
    ASSERT_EQ(chosen.problem, "");
    const std::string help = cli::GameUsageText(*chosen.texts);
    // The usage text comes out already escaped: the catalogue's ESC and BEL stand in it as the
    // visible characters \x1b and \x07.
    EXPECT_NE(help.find("show\\x1b]0;owned\\x07 help\\x1b[2J"), std::string::npos) << help;
    // A second pass changes nothing, so the backslashes written by the first are not escaped
    // again.
    EXPECT_EQ(help, text::TerminalText(help)) << "nothing left to escape";
    EXPECT_EQ(help.find('\x1b'), std::string::npos);
    EXPECT_NE(help.find("\nOptions:\n"), std::string::npos);  // the lines stay lines
}

// Wherever the game was installed or moved to, its catalogues are where the
// install put them beside its executable; never a folder compiled in.
TEST(LocaleFolder, LiesWhereTheInstallPutsItBesideTheExecutable) {
    const std::filesystem::path bindir = MASU_TEST_INSTALL_BINDIR, localedir = MASU_TEST_INSTALL_LOCALEDIR;
    const Environment none = Given({});
    // The same two install folders under several prefixes, one with a space in it; a folder fixed
    // at build time could match at most one of them.
    for (const char* prefix : {"/usr", "/usr/local", "/opt/masumeguri", "/home/player/.local", "/tmp/moved tree"}) {
        EXPECT_EQ(LocaleFolder(none, prefix / bindir / "masumeguri"), prefix / localedir) << prefix;
    }
    // The .. has to be resolved on the way to the prefix: /usr/games/.. is /usr.
    EXPECT_EQ(LocaleFolder(none, "/usr/games/.." / bindir / "masumeguri"), "/usr" / localedir);
    // Not known: no folder, rather than one relative to wherever the game was started.
    EXPECT_EQ(LocaleFolder(none, ""), "");
    EXPECT_EQ(LocaleFolder(none, "bin/masumeguri"), "");
    // The variable wins over the executable's place, even when that is unknown; set but empty, it
    // counts as unset.
    EXPECT_EQ(LocaleFolder(Given({{"MASU_LOCALEDIR", "/tmp/catalogues"}}), "/usr/bin/masumeguri"), "/tmp/catalogues");
    EXPECT_EQ(LocaleFolder(Given({{"MASU_LOCALEDIR", "/tmp/catalogues"}}), ""), "/tmp/catalogues");
    EXPECT_EQ(LocaleFolder(Given({{"MASU_LOCALEDIR", ""}}), "/usr/bin/masumeguri"), "/usr" / localedir);
}

// The build tree lays out the catalogues as the install does: the game run
// from it finds every catalogue the build made.
TEST(LocaleFolder, OfTheGameInTheBuildTreeHoldsTheBuiltCatalogues) {
    const std::filesystem::path folder = LocaleFolder(Given({}), MASU_TEST_PROGRAM);
    std::istringstream languages(MASU_TEST_LANGUAGES);
    int found = 0;
    // Takes the names apart at white space. The count is checked after the loop because an empty
    // list would otherwise pass without testing anything.
    for (std::string language; languages >> language; ++found) {
        EXPECT_TRUE(std::filesystem::is_regular_file(CataloguePath(folder, language))) << folder << " " << language;
    }
    EXPECT_GT(found, 0);
}

// Each panel tells its player's rests, a count of turns, in the form the
// player's language gives that number; the game's own texts have one.
TEST(PlayerTexts, PanelsTellTheRestsInTheFormOfTheirNumber) {
    // The rule of Russian, with one msgstr for each of its three results; msgfmt's --check
    // compares that count with nplurals. The msgid and msgid_plural are the same text, as Japanese
    // does not change it with the number.
    const std::string po = R"(msgid ""
msgstr ""
"Language: ru\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"

#, python-brace-format
msgctxt "panel"
msgid "位置: {position}  休: {rests}"
msgid_plural "位置: {position}  休: {rests}"
msgstr[0] "Клетка {position}, пропуск {rests} ход"
msgstr[1] "Клетка {position}, пропуск {rests} хода"
msgstr[2] "Клетка {position}, пропуск {rests} ходов"
)";
    const std::filesystem::path folder = test::TestFolder();
    test::WriteFile(CataloguePath(folder, "ru"), test::Msgfmt(po));
    const ChosenTexts russian = PlayerTexts(folder, Given({{"LANG", "ru_RU.UTF-8"}}));
    ASSERT_EQ(russian.problem, "");
    GameState state;
    state.PlayerCount = 4;
    state.IsCom = {false, true, false, true};
    state.PlayerNames = {"A", "B", "C", "D"};
    state.Positions = {3, 0, 21, 7};
    // These numbers reach the three forms: 1 and 21 end in 1 without ending in 11 and take form 0,
    // 2 takes form 1 and 5 takes form 2. The 21 shows that form 0 is not for one alone.
    state.Rests = {1, 2, 5, 21};
    Screen screen;
    screen.panels.resize(4);
    RefreshPanels(screen, state, *russian.texts);
    const std::string shown[] = {"Клетка 3, пропуск 1 ход", "Клетка 0, пропуск 2 хода", "Клетка 21, пропуск 5 ходов",
                                 "Клетка 7, пропуск 21 ход"};
    // Compares just the end, leaving open what the caption puts before it.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(screen.panels[i].caption.text.ends_with(shown[i])) << screen.panels[i].caption;
    // Refreshes the same screen with the program's own texts, so the Russian caption has to be
    // replaced and not added to.
    RefreshPanels(screen, state, masu::SourceTexts());
    EXPECT_TRUE(screen.panels[2].caption.text.ends_with("位置: 21  休: 5")) << screen.panels[2].caption;
}

TEST(PlayerTexts, WithoutALocaleFolderKeepTheGamesOwnTexts) {
    // The choice still falls on en, but with no folder to look in the own texts are used and the
    // language is told as ja.
    const ChosenTexts chosen = PlayerTexts("", Given({{"LANG", "en_US.UTF-8"}}));
    EXPECT_EQ(chosen.texts->Translate("square", "ゴール"), "ゴール");
    EXPECT_EQ(chosen.language, "ja");
    EXPECT_EQ(chosen.problem,
              "no catalogue for the language 'en': the program's own folder is not known; the game shows its own texts");
}

}  // namespace
}  // namespace masu::locale
