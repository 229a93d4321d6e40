// Panel and info-box texts, the names and colours of the seats, and the die
// face with its pips.
#include "tests/core/RulesHold.h"
#include "engine/Board.h"

#include <gtest/gtest.h>

namespace masu {
namespace {

// Held as a std::string so that it can be joined with + to the literals on both sides.
const std::string kBreak = kLineBreak;

TEST(PanelText, KindNamePositionAndRestsInExactlyTheirWords) {
    // A copy, because the ScriptedGame is a temporary and is gone at the end of this statement.
    Screen screen = ScriptedGame().game.screen();
    GameState s;
    s.PlayerCount = 3;
    s.IsCom = {false, true, false};
    s.PlayerNames = {"プレーヤー1", "<b>COM</b>", ""};
    s.Positions = {12, 5, 0};
    // The fourth entry belongs to no seat, as PlayerCount is 3. A loop over all the rests instead
    // of the seats would write the 9 into panel 3.
    s.Rests = {0, 2, 1, 9};
    screen.panels[3].caption = "not a seat";
    RefreshPanels(screen, s);
    const auto& panels = screen.panels;
    EXPECT_EQ(panels[0].caption, "MAN プレーヤー1" + kBreak + "位置: 12  休: 0");
    // Names go into the text unchanged, markup included, so whatever draws a caption must not take
    // a name for formatting.
    EXPECT_EQ(panels[1].caption, "COM <b>COM</b>" + kBreak + "位置: 5  休: 2");
    // An empty name still leaves the space after the kind.
    EXPECT_EQ(panels[2].caption, "MAN " + kBreak + "位置: 0  休: 1");
    EXPECT_EQ(panels[3].caption, "not a seat") << "only the seated players' panels";
}

TEST(PanelText, AGameStartWritesTheFullTextOnTheSeatedPanelsOnly) {
    ScriptedGame g;
    g.StartDealt(Seats({true, false}), Event::Blank);
    const auto& panels = g.game.screen().panels;
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].caption, "COM プレーヤー1" + kBreak + "位置: 0  休: 0");
    EXPECT_EQ(panels[1].caption, "MAN プレーヤー2" + kBreak + "位置: 0  休: 0");
    // Seat 0 has the turn at the start, so its panel gets the strong colour and the waiting seat
    // the light one.
    EXPECT_EQ(panels[0].back, PlayerColor(0, true));
    EXPECT_EQ(panels[1].back, PlayerColor(1, false));
}

TEST(InfoBox, ShowsDifficultyAndTurnNumberEachWithALineBreak) {
    const char* names[] = {"易しい", "普通", "難しい"};
    for (int d = 0; d < 3; ++d) {
        ScriptedGame g;
        g.StartDealt([d](SetupForm& form) { form.difficulty = SetupForm::DifficultyEntries()[d]; }, Event::RestOnce);
        EXPECT_EQ(g.game.screen().infoBox, "難易度: " + std::string(names[d]) + kBreak + "1ターン目" + kBreak);
        // The turn number is set by hand, then BeginTurn writes the box from it; this avoids
        // playing two whole turns for each difficulty.
        g.probe.state().TurnNumber = 3;
        g.probe.BeginTurn();
        EXPECT_EQ(g.game.screen().infoBox, "難易度: " + std::string(names[d]) + kBreak + "3ターン目" + kBreak);
        EXPECT_TRUE(RulesHold(g.game));
    }
}

TEST(Names, KindDifficultyAndColourWordsWithTheirEdgeValues) {
    EXPECT_EQ(PlayerKindName(true), "COM");
    EXPECT_EQ(PlayerKindName(false), "MAN");
    EXPECT_EQ(DifficultyName(0), "易しい");
    EXPECT_EQ(DifficultyName(1), "普通");
    EXPECT_EQ(DifficultyName(2), "難しい");
    // The numbers on both sides of the valid range 0 to 2 give an empty word.
    EXPECT_EQ(DifficultyName(-1), "");
    EXPECT_EQ(DifficultyName(3), "");
    const char* words[] = {"赤", "青", "黄", "緑"};
    for (int i = 0; i < kMaxPlayers; ++i) EXPECT_EQ(ColorName(i), words[i]);
    EXPECT_EQ(ColorName(-1), "");
    EXPECT_EQ(ColorName(4), "");
}

TEST(Colours, StrongLightAndMarkerColourPerSeatAndBlackOutsideTheSeats) {
    struct Row {
        Color strong, light, marker;
    };
    // The rows follow one pattern: the light colour raises the channels that are 0 to 128, and the
    // marker lowers those at 255 to 128. Red thus gives 255,128,128 and 128,0,0.
    const Row rows[4] = {
        {{255, 0, 0}, {255, 128, 128}, {128, 0, 0}},
        {{0, 0, 255}, {128, 128, 255}, {0, 0, 128}},
        {{255, 255, 0}, {255, 255, 128}, {128, 128, 0}},
        {{0, 255, 0}, {128, 255, 128}, {0, 128, 0}},
    };
    for (int i = 0; i < kMaxPlayers; ++i) {
        EXPECT_EQ(PlayerColor(i, true), rows[i].strong) << i;
        EXPECT_EQ(PlayerColor(i, false), rows[i].light) << i;
        EXPECT_EQ(MarkerColor(i), rows[i].marker) << i;
    }
    for (const int outside : {-1, 4, 100}) {
        EXPECT_EQ(PlayerColor(outside, true), kBlack);
        EXPECT_EQ(PlayerColor(outside, false), kBlack);
    }
}

// Pip centres of a face, read from its pattern column by column.
std::vector<std::pair<int, int>> Pips(int face) {
    std::vector<std::pair<int, int>> pips;
    const char* pattern = DiePattern(face);
    // An unknown face has no pattern; the null check then skips the loop and the list stays empty.
    for (int i = 0; pattern && i < 9; ++i) {
        // Nine cells, three to a column, 10 apart with the first centre at 6. Index 5 is column 1,
        // row 2, and so lies at 16, 26.
        if (pattern[i] == '1') pips.emplace_back(i / 3 * 10 + 6, i % 3 * 10 + 6);
    }
    return pips;
}

TEST(DieFace, PipPatternsOfEveryFace) {
    using P = std::vector<std::pair<int, int>>;
    // The expected lists must follow the pattern's order, top to bottom within a column and then
    // the next column, since vectors compare entry by entry.
    EXPECT_EQ(Pips(1), (P{{16, 16}}));
    EXPECT_EQ(Pips(2), (P{{6, 6}, {26, 26}}));
    EXPECT_EQ(Pips(3), (P{{6, 6}, {16, 16}, {26, 26}}));
    EXPECT_EQ(Pips(4), (P{{6, 6}, {6, 26}, {26, 6}, {26, 26}}));
    EXPECT_EQ(Pips(5), (P{{6, 6}, {6, 26}, {16, 16}, {26, 6}, {26, 26}}));
    EXPECT_EQ(Pips(6), (P{{6, 6}, {6, 16}, {6, 26}, {26, 6}, {26, 16}, {26, 26}}));
    EXPECT_EQ(Pips(7), (P{{6, 6}, {6, 16}, {6, 26}, {16, 16}, {26, 6}, {26, 16}, {26, 26}}));
    // Patterns exist for 1 to 7; the neighbours on both sides give null, not an empty pattern.
    EXPECT_EQ(DiePattern(0), nullptr);
    EXPECT_EQ(DiePattern(8), nullptr);
    EXPECT_EQ(DiePattern(-1), nullptr);
}

TEST(DieFace, GreyUntilTheFirstDrawThenTheLastFaceWithARedOrBlueSinglePip) {
    DieSurface die = ScriptedGame().game.screen().die;
    EXPECT_FALSE(die.drawn) << "the die area keeps the window's grey";
    struct Step {
        int face;
        bool backward;
        Color pip;
    };
    // One die goes through all the steps, so each drawing must replace the colour of the one
    // before. Face 1 is red going forward and blue going backward, and every other face is black,
    // even the numbers without a pattern, which still count as drawn.
    const Step steps[] = {
        {1, false, {255, 0, 0}}, {2, false, kBlack}, {1, true, {0, 0, 255}},
        {6, true, kBlack},       {0, false, kBlack}, {8, false, kBlack}, {7, false, kBlack},
    };
    for (const Step& step : steps) {
        DrawDie(die, step.face, step.backward);
        EXPECT_TRUE(die.drawn);
        EXPECT_EQ(die.face, step.face);
        EXPECT_EQ(die.pipColor, step.pip) << "face " << step.face;
    }
}

TEST(DieFace, AGameStartShowsARandomFace) {
    ScriptedGame g;
    // The draws are used up in the order queued, so the one for the face has to come last. If a
    // start takes more or fewer draws than the 200 and 29 before it, another number lands on the
    // die.
    for (int i = 0; i < 200; ++i) g.random.Push(0.0);
    for (int i = 0; i < 29; ++i) g.random.Push(DealDraw(Event::Blank, 1));
    g.random.Push(FaceDraw(6));
    g.Start(nullptr);
    EXPECT_TRUE(g.game.screen().die.drawn);
    EXPECT_EQ(g.game.screen().die.face, 6);
    EXPECT_EQ(g.game.state().DieFace, 6);
    g.game.ChooseGameMenu(GameMenu::Stop);
    // The state forgets the face while the screen keeps it, so the two differ from a stop until
    // the next roll.
    EXPECT_EQ(g.game.state().DieFace, 0);
    EXPECT_EQ(g.game.screen().die.face, 6) << "a stop leaves the last face in view";
}

}  // namespace
}  // namespace masu
