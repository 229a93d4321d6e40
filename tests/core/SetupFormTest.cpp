// The setup dialog's rules: its defaults, the same-conditions prefill, rows
// and colour words, what the chosen setup makes of the game, and the Game
// menu's starts through it, cancelled or not.
#include "tests/core/RulesHold.h"

#include <gtest/gtest.h>

namespace masu {
namespace {

// Exercises the setup form twice over: first by itself against a bare GameState, then through a
// scripted game whose shell answers the dialog. Accept carries the form into the state and
// FromGame carries the state back into a form, so the two directions are checked with separate
// values. In the StartGame tests the dialog's answer has to be queued before the menu item that
// opens it is chosen, and dialogsShown keeps the form as it was presented.
const std::array<std::string, kMaxPlayers> kDefaultNames{"プレーヤー1", "プレーヤー2", "プレーヤー3", "プレーヤー4"};

// What OK leaves in the state: the chosen setup, every seat on the start.
void ExpectSetup(const GameState& state, int squares, std::vector<bool> com, std::vector<std::string> names,
                 int difficulty, bool shuffle) {
    // The seat count comes from `com`, so that one argument fixes both PlayerCount and the
    // expected length of Positions.
    const int players = static_cast<int>(com.size());
    EXPECT_EQ(state.SquareCount, squares);
    EXPECT_EQ(state.ChosenSquareCount, squares);
    EXPECT_EQ(state.PlayerCount, players);
    EXPECT_EQ(state.Difficulty, difficulty);
    EXPECT_EQ(state.ShuffleOrder, shuffle);
    EXPECT_EQ(state.IsCom, com);
    EXPECT_EQ(state.PlayerNames, names);
    // Compares the length as well as the values: positions left over from a longer game would fail
    // here even if they were zero.
    EXPECT_EQ(state.Positions, std::vector<int>(players, 0));
}

TEST(ComboIndex, GivesTheLastEqualEntryOrMinusOne) {
    const std::vector<std::string> entries{"a", "b", "a", "c"};
    // "a" stands at 0 and 2 and the later index wins, so a search that stops at the first match
    // would give 0 and fail.
    EXPECT_EQ(ComboIndex(entries, "a"), 2);
    EXPECT_EQ(ComboIndex(entries, "b"), 1);
    EXPECT_EQ(ComboIndex(entries, "c"), 3);
    EXPECT_EQ(ComboIndex(entries, "A"), -1) << "case-sensitive";
    EXPECT_EQ(ComboIndex(entries, ""), -1);
    EXPECT_EQ(ComboIndex({}, "a"), -1);
    // This index is also the number Accept stores as Difficulty: 易しい is 0, 普通 is 1 and 難しい is 2.
    EXPECT_EQ(ComboIndex(SetupForm::DifficultyEntries(), "難しい"), 2);
}

TEST(SetupForm, ANewGameOpensWithTheDefaultsAndOkWritesThem) {
    GameState state;
    const SetupForm form = SetupForm::Defaults();
    EXPECT_EQ(form.way, "30");
    EXPECT_EQ(form.playerCount, "4");
    EXPECT_EQ(form.difficulty, "普通");
    EXPECT_TRUE(form.shuffle);
    EXPECT_EQ(form.com, (std::array<bool, kMaxPlayers>{}));
    EXPECT_EQ(form.names, kDefaultNames);
    for (int row = 0; row < 4; ++row) EXPECT_TRUE(form.RowVisible(row));
    EXPECT_FALSE(form.ColorWordsVisible());

    form.Accept(state);
    ExpectSetup(state, 30, std::vector<bool>(4, false), {kDefaultNames.begin(), kDefaultNames.end()}, 1, true);
}

TEST(SetupForm, RowsFollowThePlayerCountAndColourWordsTheShuffleBox) {
    SetupForm form;
    struct Case {
        const char* count;
        int rows;
    };
    // The second "2" comes after "4" on purpose: rows 2 and 3 have to disappear again when the
    // count shrinks.
    for (const Case c : {Case{"2", 2}, Case{"3", 3}, Case{"4", 4}, Case{"2", 2}}) {
        form.playerCount = c.count;
        for (int row = 0; row < 4; ++row) EXPECT_EQ(form.RowVisible(row), row < c.rows) << c.count << " row " << row;
    }
    form.shuffle = false;
    EXPECT_TRUE(form.ColorWordsVisible());
    form.shuffle = true;
    EXPECT_FALSE(form.ColorWordsVisible());
}

TEST(SetupForm, OkWritesExactlyTheSetupAndReadsOnlyTheSeatedRows) {
    GameState state;
    // These fields get values unlike a fresh state's, so that a reset by Accept would show.
    // Positions is the exception: its three entries must be replaced by two zeros, one for each
    // seat of the new setup.
    state.Rests = {1, 2, 3, 4};
    state.TurnNumber = 5;
    state.CurrentPlayer = 1;
    state.FramesPerStep = 8;
    state.BlankTurnOwner = 1;
    state.EventWeights[3] = 9;
    state.Positions = {7, 8, 9};
    SetupForm form;
    form.way = "15";
    form.playerCount = "2";
    form.difficulty = "難しい";
    form.shuffle = false;
    // Rows 2 and 3 are filled in although only two players are seated; neither their computer
    // flags nor their names may reach the state.
    form.com = {true, false, true, true};
    form.names = {"", "", "ignored", "ignored"};
    form.Accept(state);
    ExpectSetup(state, 15, {true, false}, {"", ""}, 2, false);  // empty and repeated names are kept
    // Nothing else changes.
    EXPECT_EQ(state.Rests, (std::array<int, kMaxPlayers>{1, 2, 3, 4}));
    EXPECT_EQ(state.TurnNumber, 5);
    EXPECT_EQ(state.CurrentPlayer, 1);
    EXPECT_EQ(state.FramesPerStep, 8);
    EXPECT_EQ(state.BlankTurnOwner, 1);
    EXPECT_EQ(state.EventWeights[3], 9);
}

TEST(SetupForm, SameConditionsShowTheLastSeatsAndKeepTheInitialSettingsBeyondThem) {
    GameState state;
    state.SquareCount = 20;
    state.ChosenSquareCount = 20;
    state.PlayerCount = 3;
    state.Difficulty = 0;
    state.ShuffleOrder = false;
    state.IsCom = {true, false, true};
    // Three seats leave row 3 without a source, so it keeps the default name and a human seat.
    // Seat 1's empty name is a real value and must not be replaced by a default.
    state.PlayerNames = {"c", "", "a"};
    const SetupForm form = SetupForm::FromGame(state);
    EXPECT_EQ(form.way, "20");
    EXPECT_EQ(form.playerCount, "3");
    EXPECT_EQ(form.difficulty, "易しい");
    EXPECT_FALSE(form.shuffle);
    EXPECT_TRUE(form.ColorWordsVisible()) << "shown as soon as the dialog opens";
    EXPECT_EQ(form.com, (std::array<bool, kMaxPlayers>{true, false, true, false}));
    EXPECT_EQ(form.names, (std::array<std::string, kMaxPlayers>{"c", "", "a", "プレーヤー4"}));
    EXPECT_TRUE(form.RowVisible(2));
    EXPECT_FALSE(form.RowVisible(3));
    // ChosenSquareCount stays at 20 through the loop, so the prefilled length is shown to follow
    // SquareCount.
    for (const int length : {15, 25, 30}) {
        state.SquareCount = length;
        EXPECT_EQ(SetupForm::FromGame(state).way, std::to_string(length));
    }
}

TEST(StartGame, ACancelledNewGameLeavesTheSetupForgottenAndSameConditionsDisabled) {
    ScriptedGame g;
    g.StartDealt(Seats({true, true, true}, "20"), Event::Blank);
    g.game.ChooseGameMenu(GameMenu::Stop);
    // Index 2 is the same-conditions item; it has to be enabled here for its later disabling to
    // prove anything.
    ASSERT_TRUE(g.game.screen().menus.game[2]);
    g.shell.QueueDialog({false, nullptr});
    g.game.ChooseGameMenu(GameMenu::New);
    ASSERT_TRUE(RulesHold(g.game));
    EXPECT_FALSE(g.game.Playing());
    // Choosing a new game drops the old setup even though the dialog is then cancelled, so nothing
    // of the 20-square game is left to prefill from.
    EXPECT_EQ(g.game.state().PlayerCount, 0);
    EXPECT_EQ(g.game.state().SquareCount, 0);
    EXPECT_TRUE(g.game.state().PlayerNames.empty());
    EXPECT_FALSE(g.game.screen().menus.game[2]);
    EXPECT_TRUE(g.game.screen().menus.game[0]);
    // The board on screen is the start plus 30 squares and four panels, although the state itself
    // counts no squares and no players.
    EXPECT_EQ(g.game.screen().squares.size(), 31u);
    EXPECT_EQ(g.game.screen().panels.size(), 4u);
    EXPECT_EQ(g.shell.dialogsShown.back().names, kDefaultNames) << "a new game's dialog opens with the defaults";
    g.game.ChooseGameMenu(GameMenu::SameConditions);
    // One dialog came from StartDealt and one from the cancelled new game; a third would mean that
    // the disabled item still opened it.
    EXPECT_EQ(g.shell.dialogsShown.size(), 2u) << "the disabled item does nothing";
}

TEST(StartGame, SameConditionsPrefillTheDialogAndACancelKeepsThemForAnotherTry) {
    ScriptedGame g;
    g.StartDealt([](SetupForm& form) {
        // Seats returns an edit function, which is applied to this form at once; the lines after
        // it then set what it leaves alone.
        Seats({false, true, false}, "25")(form);
        form.names = {"x", "y", "z", "w"};
        form.shuffle = false;
        form.difficulty = "難しい";
    }, Event::RestOnce);
    g.game.ChooseGameMenu(GameMenu::Stop);
    g.shell.QueueDialog({false, nullptr});
    g.game.ChooseGameMenu(GameMenu::SameConditions);
    ASSERT_TRUE(RulesHold(g.game));
    const SetupForm& shown = g.shell.dialogsShown.back();
    EXPECT_EQ(shown.way, "25");
    EXPECT_EQ(shown.playerCount, "3");
    EXPECT_EQ(shown.difficulty, "難しい");
    EXPECT_FALSE(shown.shuffle);
    // "w" was typed into a row beyond the three seats, so the game never stored it and the default
    // name shows instead.
    EXPECT_EQ(shown.names, (std::array<std::string, kMaxPlayers>{"x", "y", "z", "プレーヤー4"}));
    EXPECT_EQ(shown.com, (std::array<bool, kMaxPlayers>{false, true, false, false}));
    EXPECT_FALSE(g.game.Playing());
    EXPECT_EQ(g.game.state().PlayerCount, 3);
    EXPECT_EQ(g.game.state().SquareCount, 25);
    EXPECT_TRUE(g.game.screen().menus.game[2]);
    EXPECT_EQ(g.game.screen().squares.size(), 26u);

    // OK on the same conditions starts the game again without a shuffle.
    for (int i = 0; i < 24; ++i) g.random.Push(DealDraw(Event::RestOnce, 2));
    // A 25-square track has 24 inner squares and so takes 24 deal draws, followed by this die
    // draw. Nothing is queued for a shuffle, and the names keep their order x, y, z.
    g.random.Push(FaceDraw(2));
    g.shell.QueueDialog({true, nullptr});
    g.game.ChooseGameMenu(GameMenu::SameConditions);
    EXPECT_EQ(g.random.Remaining(), 0u);
    ASSERT_TRUE(RulesHold(g.game));
    EXPECT_TRUE(g.game.Playing());
    EXPECT_EQ(g.game.state().PlayerNames, (std::vector<std::string>{"x", "y", "z"}));
    // Square 24 is the last inner square, so its caption shows that the deal reached the end of
    // the track.
    EXPECT_EQ(g.game.screen().squares[24].caption, "一回休み");
}

}  // namespace
}  // namespace masu
