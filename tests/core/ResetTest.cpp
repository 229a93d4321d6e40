// Stopping a game, clearing the board, forgetting the setup, and the
// playing and idle states of the Game menu and the pieces.
#include "tests/core/RulesHold.h"
#include "tests/support/TrackPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>
#include <string>
#include <type_traits>

namespace masu {
namespace {

using ResetMode = GameProbe::ResetMode;
using Controls = GameProbe::Controls;

const std::string kStopped = "ゲームは中止されました。";

// The draws are queued before the die is touched, because stopping it uses them. The first click
// sets the die spinning and the second stops it, which begins the move; the walk itself needs
// ticks afterwards.
void Roll(ScriptedGame& g, int face) {
    g.QueueRoll(face);
    g.game.ClickDieButton();
    g.game.ClickDieButton();
}

template <class T>
std::string Show(const T& value) {
    // Quotes make an empty text or a trailing space visible in a failure message.
    if constexpr (std::is_same_v<T, std::string>) return "\"" + value + "\"";
    else return testing::PrintToString(value);
}

// Adds to `out` how the field `name` differs, entry by entry for a list.
template <class T>
void CompareField(const char* name, const T& actual, const T& expected, std::string& out) {
    // Equal fields add nothing, so an empty `out` at the end means that no listed field differs.
    if (actual == expected) return;
    const std::string at = std::string("\n  ") + name;
    // A string is a range as well and would be reported letter by letter; it is compared as one
    // value instead.
    if constexpr (std::ranges::range<T> && !std::is_same_v<T, std::string>) {
        using Entry = std::ranges::range_value_t<T>;
        // Runs over the shared length, and a difference in length is told separately below. For
        // {1, 2} against {1, 3, 4} the report says "[1]: 2, expected 3" and then "2 entries,
        // expected 3".
        for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
            if (actual[i] == expected[i]) continue;
            // Naming Entry turns whatever operator[] gives for a vector<bool> into a plain bool
            // before it is printed.
            out += at + "[" + std::to_string(i) + "]: " + Show<Entry>(actual[i]) + ", expected " +
                   Show<Entry>(expected[i]);
        }
        if (actual.size() != expected.size())
            out += at + ": " + std::to_string(actual.size()) + " entries, expected " + std::to_string(expected.size());
    } else {
        out += at + ": " + Show(actual) + ", expected " + Show(expected);
    }
}

// Compares whole states; a failure names each field that differs.
testing::AssertionResult SameState(const GameState& actual, const GameState& expected) {
    // This comparison alone decides the result; the list of fields below serves to explain a
    // failure.
    if (actual == expected) return testing::AssertionSuccess();
    std::string differences;
// #field puts the member's own name into the message, so name and value cannot drift apart. A new
// member of GameState needs a line of its own here.
#define MASU_COMPARE(field) CompareField(#field, actual.field, expected.field, differences)
    MASU_COMPARE(Backward);
    MASU_COMPARE(AutoStopTicks);
    MASU_COMPARE(AutoPressTicks);
    MASU_COMPARE(Rolling);
    MASU_COMPARE(DieFace);
    MASU_COMPARE(Difficulty);
    MASU_COMPARE(ShuffleOrder);
    MASU_COMPARE(SurprisePending);
    MASU_COMPARE(SurpriseEvent);
    MASU_COMPARE(EventMoving);
    MASU_COMPARE(OkAction);
    MASU_COMPARE(OkPending);
    MASU_COMPARE(InGame);
    MASU_COMPARE(PendingMessage);
    MASU_COMPARE(StepsLeft);
    MASU_COMPARE(StepDX);
    MASU_COMPARE(StepDY);
    MASU_COMPARE(ExtraTurn);
    MASU_COMPARE(RestAck);
    MASU_COMPARE(PlayerCount);
    MASU_COMPARE(TargetX);
    MASU_COMPARE(TargetY);
    MASU_COMPARE(SquareCount);
    MASU_COMPARE(ChosenSquareCount);
    MASU_COMPARE(IsCom);
    MASU_COMPARE(PlayerNames);
    MASU_COMPARE(Positions);
    MASU_COMPARE(EventWeights);
    MASU_COMPARE(EventNames);
    MASU_COMPARE(FramesPerStep);
    MASU_COMPARE(FramesLeft);
    MASU_COMPARE(Rests);
    MASU_COMPARE(CurrentPlayer);
    MASU_COMPARE(TurnNumber);
    MASU_COMPARE(BlankTurn);
    MASU_COMPARE(BlankTurnOwner);
#undef MASU_COMPARE
    // Reached when the states differ but no listed field does, which points to a member that the
    // list lacks.
    if (differences.empty()) differences = " a field missing from this comparison";
    return testing::AssertionFailure() << "the state differs in" << differences;
}

// The setup the dialog writes, kept for a start under the same conditions.
void CopySetup(const GameState& from, GameState& to) {
    // Copies either way: from a played game into an expected state, or from a fresh state to blank
    // a setup. Both square counts belong to it, the chosen length and the current one, which can
    // differ.
    to.PlayerCount = from.PlayerCount;
    to.IsCom = from.IsCom;
    to.PlayerNames = from.PlayerNames;
    to.SquareCount = from.SquareCount;
    to.ChosenSquareCount = from.ChosenSquareCount;
    to.Difficulty = from.Difficulty;
    to.ShuffleOrder = from.ShuffleOrder;
}

// What a stop leaves of `before`: a fresh state holding only the setup, the
// positions, the turn count, the blank turn's owner and the event table,
// besides the frames of a move, which only the load sets.
GameState AfterAStop(const GameState& before) {
    // Starts fresh, so whatever is not copied below is expected to be cleared: the rests, the die
    // face, the current player, the steps left. A new field of GameState counts as cleared until
    // it is added here.
    GameState kept;
    CopySetup(before, kept);
    kept.Positions = before.Positions;
    kept.TurnNumber = before.TurnNumber;
    kept.BlankTurnOwner = before.BlankTurnOwner;
    kept.EventWeights = before.EventWeights;
    kept.EventNames = before.EventNames;
    kept.FramesPerStep = before.FramesPerStep;
    return kept;
}

struct StopCase {
    const char* name;
    // Must leave a game in progress that keeps the rules; the test asserts both before it stops
    // the game.
    std::function<void(ScriptedGame&)> reach;
};

// Each case brings a new game to a different moment. The tick counts come from the game's timing
// and have to follow it when it changes, or a case would stop the game in another phase than its
// name says.
const StopCase kStopCases[] = {
    {"a person may roll", [](ScriptedGame& g) { g.StartDealt(Seats({false, false}), Event::Blank); }},
    {"a person's die spins",
     [](ScriptedGame& g) {
         g.StartDealt(Seats({false, false}), Event::Blank);
         g.game.ClickDieButton();
     }},
    {"a computer's die spins",
     [](ScriptedGame& g) {
         // No roll is queued, because the die is still spinning after these ticks; the test queues
         // the one that the stop uses.
         g.StartDealt(Seats({true, false}), Event::Blank);
         g.Ticks(10);
     }},
    {"a piece walks",
     [](ScriptedGame& g) {
         g.StartDealt(Seats({false, false}), Event::Blank);
         Roll(g, 4);
         g.Ticks(11);
     }},
    {"a computer's confirmation is pending",
     [](ScriptedGame& g) {
         // Both seats are computers, which press by themselves: the roll is queued and the ticks
         // do the rest, without a click.
         g.StartDealt(Seats({true, true}), Event::Blank);
         g.QueueRoll(1);
         g.Ticks(5 + 15 + 7 + 3);
     }},
    {"an event move glides",
     [](ScriptedGame& g) {
         // The squares are dealt Forward1, so a roll of 1 lands on an event that moves the piece
         // again. The ticks run through the walk and end during that second move.
         g.StartDealt(Seats({false, false}), Event::Forward1);
         Roll(g, 1);
         g.Ticks(8 + 14 + 3);
     }},
    {"a person must confirm a rest",
     [](ScriptedGame& g) {
         // The rests are added before the first player's roll, so they are already waiting when
         // the turn passes on.
         g.StartDealt(Seats({false, false}), Event::Blank);
         g.probe.AddRests(1, 2);
         Roll(g, 1);
         g.Ticks(8 + 14);
     }},
};

TEST(StopGame, LeavesTheBoardAndTheSetupAndNothingRunsAfterwards) {
    for (const StopCase& c : kStopCases) {
        SCOPED_TRACE(c.name);
        ScriptedGame g;
        c.reach(g);
        ASSERT_TRUE(RulesHold(g.game));
        ASSERT_TRUE(g.game.Playing());
        // Read before the stop, which clears Rolling; both the queueing here and the check of the
        // die below depend on it.
        const bool spinning = g.game.state().Rolling;
        // Stopping a spinning die makes a real roll, which takes two draws: the face, and one that
        // leaves the roll a plain one. In the other cases a stop must draw nothing, so nothing is
        // queued.
        if (spinning) g.random.Push({FaceDraw(4), kPlainRoll});
        // A copy, as the expected state has to be worked out from the values before the stop.
        const GameState before = g.game.state();
        const std::vector<std::string> captions = [&] {
            std::vector<std::string> all;
            for (const auto& square : g.game.screen().squares) all.push_back(square.caption);
            return all;
        }();

        g.game.ChooseGameMenu(GameMenu::Stop);

        // References, not copies: the checks after the 300 ticks read the same names and see the
        // game as it is by then.
        const GameState& s = g.probe.state();
        const Screen& screen = g.probe.screen();
        EXPECT_TRUE(SameState(s, AfterAStop(before)));
        EXPECT_FALSE(g.game.Playing());
        EXPECT_EQ(screen.menus.game, (std::array<bool, 5>{true, false, true, true, true}));
        EXPECT_EQ(screen.dieButton.caption, "さいころ");
        EXPECT_FALSE(screen.dieButton.enabled);
        EXPECT_EQ(screen.messageLine, kStopped);
        EXPECT_EQ(screen.stepCounter, "");
        // In the spinning cases this proves that both queued draws were used.
        EXPECT_EQ(g.random.Remaining(), 0u) << "a spinning die is stopped by a roll";
        if (spinning) {
            EXPECT_EQ(screen.die.face, 4) << "the freshly rolled face stays on the die";
        }
        for (std::size_t k = 0; k < screen.squares.size(); ++k) {
            // The tags go but the captions stay, so the stopped board can still be read.
            EXPECT_EQ(screen.squares[k].tag, "") << "square " << k;
            EXPECT_EQ(screen.squares[k].caption, captions[k]) << "square " << k;
        }
        for (int i = 0; i < kMaxPlayers; ++i) {
            EXPECT_FALSE(screen.restMarkers[i].visible);
            // The two seated pieces stay in view and the two unused ones stay hidden.
            EXPECT_EQ(screen.pieces[i].visible, i < 2);
        }
        // The baseline for the ticks below: state and piece positions right after the stop. A
        // timer left running by the stop would change one of them or replace the message.
        const GameState stopped = s;
        const std::array<float, kMaxPlayers> lefts{screen.pieces[0].left, screen.pieces[1].left, screen.pieces[2].left,
                                         screen.pieces[3].left};
        ASSERT_TRUE(TicksKeepRules(g, 300));
        EXPECT_EQ(screen.messageLine, kStopped) << "no automatic press follows";
        EXPECT_TRUE(SameState(s, stopped)) << "nothing runs after a stop";
        for (int i = 0; i < kMaxPlayers; ++i) EXPECT_EQ(screen.pieces[i].left, lefts[i]) << "no piece moves";
    }
}

TEST(StopGame, WhileTheDieSpinsTheRolledMoveIsCancelled) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    PutPiece(g.game, 0, 30);  // a roll from the goal would walk backwards
    g.game.ClickDieButton();
    // An automatic stop of the die is pending as well, and it must not outlive the game.
    g.probe.state().AutoStopTicks = 3;
    // The first draw rolls a 5 and the second turns it into a step back of 1, so the die ends on
    // 1, not on 5.
    g.random.Push({FaceDraw(5), RareDraw(1)});  // the rare step back, drawn blue
    const GameState before = g.game.state();
    g.game.ChooseGameMenu(GameMenu::Stop);
    // The roll has set a direction and a number of steps, yet the state must look like one in
    // which no roll took place.
    EXPECT_TRUE(SameState(g.game.state(), AfterAStop(before))) << "nothing of the move is left";
    EXPECT_EQ(g.game.screen().die.face, 1);
    EXPECT_EQ(g.game.screen().die.pipColor, (Color{0, 0, 255}));
    EXPECT_EQ(g.game.screen().stepCounter, "");
    EXPECT_EQ(g.random.Remaining(), 0u);
}

TEST(ResetGame, StopClearsTheTurnsFieldsAndKeepsTheSetup) {
    ScriptedGame g;
    g.StartDealt(Seats({false, true, false}, "25"), Event::Blank);
    GameState& s = g.probe.state();
    Screen& screen = g.probe.screen();
    // Every field the game can hold away from its fresh value (a spinning die
    // is the stop tests' business).
    PutPiece(g.game, 1, 7);
    // Each value differs from that of a fresh state, so a field that the reset misses shows up by
    // name in the comparison. A field newly added to GameState should get such a value here too.
    s.Backward = true;
    s.AutoStopTicks = 3;
    s.AutoPressTicks = 4;
    s.DieFace = 5;
    s.SurprisePending = true;
    s.SurpriseEvent = Number(Event::AllWarp);
    s.EventMoving = true;
    s.OkAction = AfterOk::EndTurn;
    s.OkPending = true;
    s.PendingMessage = "x";
    s.StepsLeft = 2;
    s.StepDX = {1, 2, 3, 4};
    s.StepDY = {4, 3, 2, 1};
    s.ExtraTurn = true;
    s.RestAck = true;
    s.TargetX = 11;
    s.TargetY = 12;
    s.FramesLeft = 6;
    s.Rests = {1, 0, 2, 0};
    s.CurrentPlayer = 2;
    s.TurnNumber = 9;
    s.BlankTurn = true;
    s.BlankTurnOwner = 1;
    screen.stepCounter = "2";
    screen.messageLine = "message";
    // Taken after the values are set, so the expected state keeps the changed position, turn
    // number and blank turn's owner.
    const GameState before = s;
    const Screen shown = screen;

    // Called directly rather than through the menu, so nothing but the reset itself acts on the
    // state and the screen.
    g.probe.ResetGame(ResetMode::StopGame);

    EXPECT_TRUE(SameState(s, AfterAStop(before)));
    EXPECT_EQ(screen.stepCounter, "");
    // Kept on screen: pieces, panels, message line, info box, background.
    EXPECT_EQ(screen.messageLine, "message") << "the callers write the message line";
    EXPECT_EQ(screen.infoBox, shown.infoBox);
    EXPECT_EQ(screen.windowBack, shown.windowBack);
    ASSERT_EQ(screen.panels.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(screen.panels[i].caption, shown.panels[i].caption);
        EXPECT_EQ(screen.panels[i].back, shown.panels[i].back);
    }
    for (int i = 0; i < kMaxPlayers; ++i) {
        EXPECT_EQ(screen.pieces[i].left, shown.pieces[i].left);
        EXPECT_EQ(screen.pieces[i].top, shown.pieces[i].top);
        EXPECT_EQ(screen.pieces[i].visible, shown.pieces[i].visible);
    }
}

TEST(ResetGame, ClearBoardEmptiesTheSquaresAndPutsAllFourPiecesOnTheStart) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false, false, false}, "20"), Event::Blank);
    // Moves every piece off the start, each to its own square (3, 4, 5 and 6), so one that is not
    // put back stands out.
    for (int i = 0; i < kMaxPlayers; ++i) PutPiece(g.game, i, 3 + i);
    // A square and, further down, the window are coloured by hand, to show that clearing restores
    // white and grey.
    g.probe.screen().squares[5].back = PlayerColor(1, false);
    g.game.ChooseGameMenu(GameMenu::Stop);
    // The next game seats two players: the old seats 2 and 3 must be cleared too.
    g.StartDealt(Seats({false, false}, "20"), Event::Blank);
    g.game.ChooseGameMenu(GameMenu::Stop);
    g.probe.screen().windowBack = PlayerColor(1, false);
    g.probe.ResetGame(ResetMode::ClearBoard);

    const Screen& screen = g.probe.screen();
    EXPECT_TRUE(g.game.state().Positions.empty());
    EXPECT_EQ(screen.windowBack, kGrey);
    // Twenty squares and the start, which is square 0.
    ASSERT_EQ(screen.squares.size(), 21u) << "the track of the chosen length is built again";
    for (const SquareLabel& square : screen.squares) {
        EXPECT_EQ(square.caption, "");
        EXPECT_EQ(square.back, kWhite);
    }
    EXPECT_EQ(screen.messageLine, "");
    EXPECT_EQ(screen.infoBox, "");
    ASSERT_EQ(screen.panels.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(screen.panels[i].caption, "");
        // Both panels take the light colour, since after clearing no seat has the turn.
        EXPECT_EQ(screen.panels[i].back, PlayerColor(i, false));
    }
    // The four places on the start form a two by two grid, 32 apart and 8 from the edge, filled
    // row by row.
    const float startAnchors[4][2] = {{8, 8}, {40, 8}, {8, 40}, {40, 40}};
    for (int i = 0; i < kMaxPlayers; ++i) {
        EXPECT_FALSE(screen.pieces[i].visible);
        EXPECT_EQ(screen.pieces[i].left, startAnchors[i][0]) << "piece " << i;
        EXPECT_EQ(screen.pieces[i].top, startAnchors[i][1]) << "piece " << i;
    }
}

TEST(ResetGame, ClearBoardWithoutASetupOnlyLaysTheIdleSquares) {
    ScriptedGame g;
    // Marks left on a piece and a panel, to show that clearing passes them by when no setup
    // exists.
    g.probe.screen().pieces[2].left = 100;
    g.probe.screen().panels[3].caption = "kept";
    g.probe.ResetGame(ResetMode::ClearBoard);
    const Screen& screen = g.probe.screen();
    ASSERT_EQ(screen.squares.size(), 16u) << "squares 16 and up are destroyed and not made again";
    // The squares that remain keep the places of a thirty-square track, which is what an idle
    // window shows.
    for (int k = 1; k <= 15; ++k) {
        EXPECT_EQ(screen.squares[k].left, ExpectedSquare(30, k).left) << "square " << k;
        EXPECT_EQ(screen.squares[k].top, ExpectedSquare(30, k).top) << "square " << k;
    }
    EXPECT_EQ(screen.pieces[2].left, 100) << "no piece is touched";
    EXPECT_EQ(screen.panels.size(), 4u);
    EXPECT_EQ(screen.panels[3].caption, "kept") << "no panel is touched";
}

// Square 15 is a special case: it can be the goal, with the goal's look, and it is also the last
// square that clearing does not destroy. Its font must therefore be reset by hand, where later
// goals are simply made anew.
TEST(ResetGame, ClearBoardAfterAFifteenSquareGameGivesSquareFifteenItsNormalFont) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}, "15"), Event::Blank);
    // Makes sure that the goal was bold to begin with; without this the check for a normal font
    // would prove nothing.
    ASSERT_TRUE(g.game.screen().squares[15].bold);
    g.game.ChooseGameMenu(GameMenu::Stop);
    g.probe.ResetGame(ResetMode::ClearBoard);
    const SquareLabel& square = g.game.screen().squares[15];
    ASSERT_EQ(g.game.screen().squares.size(), 16u);
    EXPECT_EQ(square.fontSize, kSquareFontPt);
    EXPECT_FALSE(square.bold);
    EXPECT_EQ(square.left, ExpectedSquare(15, 15).left) << "and it is the goal of the rebuilt track again";
    EXPECT_EQ(square.top, ExpectedSquare(15, 15).top);
    EXPECT_EQ(square.width, ExpectedSquare(15, 15).size);
}

TEST(ResetGame, ClearBoardAfterRemovedSquaresBuildsTheFullTrackAgain) {
    ScriptedGame g;
    g.StartDealt(Seats({true, true}, "25"), Event::Blank);
    // 19 labels are squares 0 to 18, which matches the SquareCount set next. ChosenSquareCount
    // still holds 25.
    g.probe.screen().squares.resize(19);  // as if six squares had vanished
    g.probe.state().SquareCount = 18;
    g.game.ChooseGameMenu(GameMenu::Stop);
    g.probe.ResetGame(ResetMode::ClearBoard);
    // The length comes back from the chosen count, because the current one had shrunk to 18; 25
    // squares and the start make 26 labels.
    EXPECT_EQ(g.game.state().SquareCount, 25);
    ASSERT_EQ(g.game.screen().squares.size(), 26u);
    EXPECT_EQ(g.game.screen().squares[25].left, ExpectedSquare(25, 25).left);
    EXPECT_EQ(g.game.screen().squares[25].top, ExpectedSquare(25, 25).top);
}

// Run with both shuffle choices, since that choice is the one part of the setup that survives;
// with a single value, a field that was reset could pass for one that was kept.
TEST(ResetGame, ForgetSetupLeavesAThirtySquareTrackFourPanelsAndNoSameConditions) {
    for (const bool shuffle : {false, true}) {
        SCOPED_TRACE(shuffle ? "shuffled seats" : "seats in order");
        ScriptedGame g;
        g.StartDealt([shuffle](SetupForm& form) {
            // Seats returns a function that fills in the form; it is called at once, and the
            // remaining entries are set after it.
            Seats({true, false}, "15")(form);
            form.difficulty = "難しい";
            form.shuffle = shuffle;
        }, Event::Forward2);
        g.game.ChooseGameMenu(GameMenu::Stop);
        ASSERT_TRUE(g.game.screen().menus.game[Index(GameMenu::SameConditions)]);
        g.probe.ResetGame(ResetMode::ClearBoard);
        // Taken after the board is cleared, so the comparison shows what forgetting the setup
        // changes by itself.
        const GameState before = g.game.state();

        g.probe.ResetGame(ResetMode::ForgetSetup);

        // The setup is forgotten, all but the shuffle choice.
        GameState forgotten = before;
        CopySetup(GameState{}, forgotten);
        // CopySetup has just overwritten the shuffle choice with the fresh value, so it must be
        // put back after that call, not before.
        forgotten.ShuffleOrder = shuffle;
        EXPECT_TRUE(SameState(g.game.state(), forgotten));
        EXPECT_EQ(g.game.screen().panels.size(), 4u);
        // Thirty squares and the start, although the game before had 15.
        ASSERT_EQ(g.game.screen().squares.size(), 31u);
        EXPECT_EQ(g.game.screen().squares[30].left, ExpectedSquare(30, 30).left);
        EXPECT_EQ(g.game.screen().squares[30].top, ExpectedSquare(30, 30).top);
        EXPECT_FALSE(g.game.screen().menus.game[Index(GameMenu::SameConditions)]);
    }
}

TEST(ResetGame, ModesOutsideZeroToTwoAndGroupsOutsideZeroToOneDoNothing) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false, false}), Event::Blank);
    const Screen shown = g.game.screen();
    const GameState before = g.game.state();
    // Values next to the valid range on both sides, and one far outside.
    for (const int mode : {-1, 3, 100}) g.probe.ResetGame(static_cast<ResetMode>(mode));
    // Each unknown group is tried with both switch values, since either one alone might happen to
    // match the current state.
    for (const int group : {-1, 2}) {
        g.probe.SetGameControls(false, static_cast<Controls>(group));
        g.probe.SetGameControls(true, static_cast<Controls>(group));
    }
    const Screen& screen = g.probe.screen();
    // The state and the visible parts are compared one after the other with copies taken before
    // the calls, in a running game, where any reset would leave traces.
    EXPECT_TRUE(SameState(g.game.state(), before));
    EXPECT_EQ(screen.menus.game, shown.menus.game);
    for (int i = 0; i < kMaxPlayers; ++i) EXPECT_EQ(screen.pieces[i].visible, shown.pieces[i].visible);
    EXPECT_EQ(screen.squares.size(), shown.squares.size());
    for (std::size_t k = 0; k < screen.squares.size(); ++k) {
        EXPECT_EQ(screen.squares[k].tag, shown.squares[k].tag);
        EXPECT_EQ(screen.squares[k].caption, shown.squares[k].caption);
    }
    EXPECT_EQ(screen.dieButton.caption, shown.dieButton.caption);
    EXPECT_EQ(screen.dieButton.enabled, shown.dieButton.enabled);
    EXPECT_EQ(screen.messageLine, shown.messageLine);
    EXPECT_TRUE(g.game.Playing());
    ASSERT_TRUE(RulesHold(g.game));
}

TEST(SetGameControls, SwitchesTheGameMenuAndShowsOnlyTheSeatedPieces) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    Screen& screen = g.probe.screen();
    // The menus are switched by themselves; the pieces form a separate group, tested below.
    g.probe.SetGameControls(false, Controls::Menus);
    EXPECT_EQ(screen.menus.game, (std::array<bool, 5>{true, false, true, true, true}));
    screen.menus.game[Index(GameMenu::Quit)] = false;  // quitting is none of its business
    g.probe.SetGameControls(true, Controls::Menus);
    // Playing offers the stop and closes what would start or change a game. The entry switched off
    // by hand stays off, and the one that is on in both lists is open in either state.
    EXPECT_EQ(screen.menus.game, (std::array<bool, 5>{false, true, false, true, false}));
    g.probe.SetGameControls(true, Controls::Pieces);
    // Showing follows the number of players, here two, while hiding further down covers all four
    // pieces.
    EXPECT_TRUE(screen.pieces[0].visible);
    EXPECT_TRUE(screen.pieces[1].visible);
    EXPECT_FALSE(screen.pieces[2].visible);
    EXPECT_FALSE(screen.pieces[3].visible);
    g.probe.SetGameControls(false, Controls::Pieces);
    for (int i = 0; i < kMaxPlayers; ++i) EXPECT_FALSE(screen.pieces[i].visible);
}

TEST(ResetGame, TurnNumberAndBlankTurnOwnerSurviveAStopAndANewGameStartsAtTurnOne) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    // Values that a first turn would not have, so the checks after the stop can tell keeping from
    // resetting.
    g.probe.state().TurnNumber = 7;
    g.probe.state().BlankTurnOwner = 1;
    g.game.ChooseGameMenu(GameMenu::Stop);
    EXPECT_EQ(g.game.state().TurnNumber, 7);
    EXPECT_EQ(g.game.state().BlankTurnOwner, 1);
    g.StartDealt(Seats({false, false}), Event::Blank);
    // The stop leaves the old count, so it is the start of a game that must set it back to 1.
    EXPECT_EQ(g.game.state().TurnNumber, 1);
    EXPECT_EQ(g.game.state().CurrentPlayer, 0);
}

}  // namespace
}  // namespace masu
