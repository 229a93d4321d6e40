// The game's texts in another language: every text goes through the
// catalogue in its context, names and numbers go into their placeholders,
// and the language changes nothing of the play.
#include "engine/Board.h"
#include "engine/Game.h"
#include "engine/SetupForm.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/TaggedTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace masu {
namespace {

TEST(Fill, PutsEachValueInItsPlaceholderInOnePassAndKeepsWhereTheNamesWent) {
    struct Case {
        std::string pattern, name, square, expected;
        std::vector<NameSpan> names;
    };
    const Case cases[] = {
        {"{name}さんの番です。", "たろう", "", "たろうさんの番です。", {{0, 9}}},
        {"全員{square}マス目に集合しました。", "", "12", "全員12マス目に集合しました。", {}},
        {"{name} on {square}, {name} again", "A", "3", "A on 3, A again", {{0, 1}, {8, 1}}},
        {"{name}さんの番です。", "", "", "さんの番です。", {{0, 0}}},
        // A name is shown as typed, even one that reads like a placeholder.
        {"{name}さんの優勝です!!", "{square}", "7", "{square}さんの優勝です!!", {{0, 8}}},
        {"{name}さんの優勝です!!", "{name}", "", "{name}さんの優勝です!!", {{0, 6}}},
        // Braces that are no placeholder of the text stay as they are.
        {"{other} {name}", "B", "", "{other} B", {{8, 1}}},
        {"{{name}}", "C", "", "{C}", {{1, 1}}},
        {"open { only", "D", "", "open { only", {}},
        {"", "E", "", "", {}},
    };
    for (const Case& c : cases) {
        const Sentence filled = Fill(c.pattern, {{"name", c.name}, {"square", c.square}});
        EXPECT_EQ(filled.text, c.expected) << c.pattern;
        EXPECT_EQ(filled.names, c.names) << c.pattern;
    }
}

TEST(Fill, SentencesJoinedKeepEachNameWhereItLies) {
    Sentence joined = Fill("{name}さんはお休みです。", {{"name", "ab"}});
    joined += kLineBreak;
    joined += Fill("次は{name}さんと{name}さん", {{"name", "\u05D0"}});
    joined = "[" + joined + "]";
    ASSERT_EQ(joined.names.size(), 3u);
    EXPECT_EQ(joined.text.substr(joined.names[0].at, joined.names[0].size), "ab");
    for (int i : {1, 2}) EXPECT_EQ(joined.text.substr(joined.names[i].at, joined.names[i].size), "\u05D0");
    joined = "プレーヤー1さんの番です。";
    EXPECT_TRUE(joined.names.empty()) << "a plain text holds no name";
}

TEST(Fill, ReadsEachByteOfAMillionBracesOnce) {
    // A catalogue's text may hold any number of braces that are no
    // placeholder; each used to be read on to the next '}' again.
    const std::size_t braces = 1'000'000;
    for (const std::string& tail : {std::string("{name}"), std::string("}"), std::string()}) {
        SCOPED_TRACE(tail);
        const std::string pattern = std::string(braces, '{') + tail;
        std::size_t searched = 0;
        const std::string filled = Fill(pattern, {{"name", "X"}, {"square", "3"}}, searched).text;
        EXPECT_EQ(filled, tail == "{name}" ? std::string(braces, '{') + "X" : pattern);
        EXPECT_LE(searched, 2 * pattern.size());
        EXPECT_EQ(Fill(pattern, {{"name", "X"}}), filled);
    }
}

TEST(Fill, AnEmptyTextStaysEmptyInAnyLanguage) {
    // A catalogue keeps its header under the empty text: a blank square's
    // caption must never be looked up.
    const TaggedTexts tagged;
    EXPECT_EQ(Translated(tagged, "square", ""), "");
    EXPECT_EQ(Translated(tagged, "message", "{name}さんの番です。", {{"name", "X"}}), "[message|Xさんの番です。]");
}

// Every line of a label's text, split at the game's line breaks.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t next; (next = text.find(kLineBreak, at)) != std::string::npos; at = next + 2)
        lines.push_back(text.substr(at, next - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

// True when `text` came from the catalogue in `context`.
bool From(const std::string& text, const std::string& context) {
    return text.rfind("[" + context + "|", 0) == 0 && text.back() == ']';
}

// Checks every text on the screen came through the catalogue in its context.
void ExpectAllTranslated(const Game& game, const std::string& when) {
    const Screen& screen = game.screen();
    for (std::size_t i = 0; i < screen.squares.size(); ++i) {
        const std::string& caption = screen.squares[i].caption;
        if (!caption.empty()) {
            EXPECT_TRUE(From(caption, "square")) << when << " square " << i << ": " << caption;
        }
    }
    for (const std::string& line : Lines(screen.messageLine.text)) EXPECT_TRUE(From(line, "message")) << when << ": " << line;
    for (const std::string& line : Lines(screen.infoBox.text)) EXPECT_TRUE(From(line, "info")) << when << ": " << line;
    for (int i = 0; i < game.state().PlayerCount; ++i) {
        const std::vector<std::string> lines = Lines(screen.panels[i].caption.text);
        if (lines.empty()) continue;
        EXPECT_TRUE(From(lines[0].substr(0, lines[0].find(' ')), "panel")) << when << ": " << lines[0];
        if (lines.size() > 1) {
            EXPECT_TRUE(From(lines[1], "panel")) << when << ": " << lines[1];
        }
    }
    EXPECT_TRUE(From(screen.dieButton.caption, "die")) << when << ": " << screen.dieButton.caption;
}

struct Played {
    GameState state;
    int ticks = 0;
    std::vector<std::string> messages;
};

// A game of four computer seats from `seed`, in the language of `texts`.
Played PlayGame(std::uint64_t seed, const Texts& texts, bool check) {
    SeededRandom random(seed);
    ScriptedShell shell;
    Game game(random, shell, shell, texts);
    game.Load();
    shell.QueueDialog({true, [seed](SetupForm& form) {
                           form.com = {true, true, true, true};
                           form.names = SetupForm::DefaultNames();  // the same in both languages
                           form.difficulty = SetupForm::DifficultyEntries()[seed % 3];
                       }});
    game.ChooseGameMenu(GameMenu::New);
    Played played;
    while (game.Playing() && played.ticks < 2'000'000) {
        game.Tick();
        ++played.ticks;
        if (played.messages.empty() || played.messages.back() != game.screen().messageLine)
            played.messages.push_back(game.screen().messageLine.text);
        if (check) ExpectAllTranslated(game, "seed " + std::to_string(seed) + " tick " + std::to_string(played.ticks));
        if (::testing::Test::HasFailure()) break;
    }
    played.state = game.state();
    return played;
}

TEST(GameTexts, EveryTextOfAWholeGameComesFromTheCatalogueAndThePlayIsTheSame) {
    const TaggedTexts tagged;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const Played own = PlayGame(seed, OwnTexts(), false);
        const Played other = PlayGame(seed, tagged, true);
        ASSERT_FALSE(::testing::Test::HasFailure());
        EXPECT_EQ(other.state, own.state) << "seed " << seed;
        EXPECT_EQ(other.ticks, own.ticks) << "seed " << seed;
        EXPECT_EQ(other.messages.size(), own.messages.size()) << "seed " << seed;
    }
}

// A game on scripted draws in the tagged language, loaded like the window.
struct TaggedGame {
    TaggedTexts tagged;
    ScriptedRandom random;
    ScriptedShell shell;
    Game game{random, shell, shell, tagged};
    TaggedGame() { game.Load(); }
};

TEST(GameTexts, TheLandingMessageNamesTheSquareAsTheBoardShowsIt) {
    TaggedGame g;
    Game& game = g.game;
    ScriptedRandom& random = g.random;
    g.shell.QueueDialog({true, [](SetupForm& form) {
                           form.playerCount = "2";
                           form.shuffle = false;
                       }});
    for (int i = 1; i < kLongestTrack; ++i) random.Push(DealDraw(Event::Forward3, 1));
    random.Push(0.0);  // the first face shown
    game.ChooseGameMenu(GameMenu::New);
    ASSERT_TRUE(game.Playing());
    EXPECT_EQ(game.screen().squares[1].caption, "[square|三マス進む]");
    EXPECT_EQ(game.screen().squares[0].caption, "[square|スタート]");
    EXPECT_EQ(game.screen().squares.back().caption, "[square|ゴール]");
    EXPECT_EQ(game.screen().messageLine, std::string("[message|") + game.state().PlayerNames[0] + "さんの番です。]" +
                                        kLineBreak + "[message|サイコロをふって下さい。]");
    EXPECT_EQ(game.screen().infoBox, std::string("[info|難易度: [difficulty|普通]]") + kLineBreak + "[info|1ターン目]" +
                                        kLineBreak);
    EXPECT_EQ(game.screen().dieButton.face, ButtonFace::Roll);
    game.ClickDieButton();
    EXPECT_EQ(game.screen().dieButton.caption, "[die|停止]");
    EXPECT_EQ(game.screen().dieButton.face, ButtonFace::Stop);
    random.Push({FaceDraw(1), kPlainRoll});
    game.ClickDieButton();
    while (!game.state().OkPending) game.Tick();
    EXPECT_EQ(game.screen().messageLine, "[message|\"[square|三マス進む]\"マスに止まりました。]");
    EXPECT_EQ(game.screen().dieButton.caption, "[die|OK]");
}

TEST(GameTexts, TheAboutBoxAndTheDefaultNamesComeFromTheCatalogue) {
    TaggedGame g;
    const TaggedTexts& tagged = g.tagged;
    const ScriptedShell& shell = g.shell;
    g.game.ChooseHelpMenu(HelpMenu::About);
    ASSERT_EQ(shell.messageBoxes.size(), 1u);
    EXPECT_EQ(shell.messageBoxes[0].first.rfind("[about|マスめぐり Ver:", 0), 0u) << shell.messageBoxes[0].first;
    EXPECT_EQ(shell.messageBoxes[0].second, "[about|マスめぐり]");

    // The game hands a new game's dialog the default names in its language.
    g.game.ChooseGameMenu(GameMenu::New);
    ASSERT_EQ(shell.dialogsShown.size(), 1u);
    const SetupForm& form = shell.dialogsShown[0];
    EXPECT_EQ(form.names[0], "[dialog|プレーヤー1]");
    EXPECT_EQ(form.names[3], "[dialog|プレーヤー4]");
    // The form keeps the game's own words for what it hands the game.
    EXPECT_EQ(form.difficulty, "普通");
    EXPECT_EQ(SetupForm{}.names[0], "プレーヤー1");
    EXPECT_EQ(ColorName(2, tagged), "[color|黄]");
    EXPECT_EQ(DifficultyName(0, tagged), "[difficulty|易しい]");
    EXPECT_EQ(DifficultyName(5, tagged), "");
}

}  // namespace
}  // namespace masu
