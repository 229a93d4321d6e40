// Stopping a game, clearing the board, forgetting the setup, and the
// playing and idle states of the Game menu and the pieces.
#include "tests/core/RulesHold.h"

#include <gtest/gtest.h>

namespace masu {
namespace {

constexpr int kBlank = 7;
constexpr int kForwardOne = 6;
const std::string kStopped = "ゲームは中止されました。";

void Roll(ScriptedGame& g, int face) {
    g.QueueRoll(face);
    g.game.ClickCommand1();
    g.game.ClickCommand1();
}

struct StopCase {
    const char* name;
    std::function<void(ScriptedGame&)> reach;
};

const StopCase kStopCases[] = {
    {"a person may roll", [](ScriptedGame& g) { g.StartDealt(Seats({false, false}), kBlank); }},
    {"a person's die spins",
     [](ScriptedGame& g) {
         g.StartDealt(Seats({false, false}), kBlank);
         g.game.ClickCommand1();
     }},
    {"a computer's die spins",
     [](ScriptedGame& g) {
         g.StartDealt(Seats({true, false}), kBlank);
         g.Ticks(10);
     }},
    {"a piece walks",
     [](ScriptedGame& g) {
         g.StartDealt(Seats({false, false}), kBlank);
         Roll(g, 4);
         g.Ticks(11);
     }},
    {"a computer's confirmation is pending",
     [](ScriptedGame& g) {
         g.StartDealt(Seats({true, true}), kBlank);
         g.QueueRoll(1);
         g.Ticks(5 + 15 + 7 + 3);
     }},
    {"an event move glides",
     [](ScriptedGame& g) {
         g.StartDealt(Seats({false, false}), kForwardOne);
         Roll(g, 1);
         g.Ticks(8 + 14 + 3);
     }},
    {"a person must confirm a rest",
     [](ScriptedGame& g) {
         g.StartDealt(Seats({false, false}), kBlank);
         g.game.AddRests(1, 2);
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
        const bool spinning = g.game.state.Rolling;
        if (spinning) g.random.Push({FaceDraw(4), kPlainRoll});
        const std::vector<int> positions = g.game.state.Positions;
        const std::vector<std::string> captions = [&] {
            std::vector<std::string> all;
            for (const auto& square : g.game.screen.Label1) all.push_back(square.caption);
            return all;
        }();
        const int turn = g.game.state.TurnNumber;

        g.game.ClickMenu1S(1);

        const GameState& s = g.game.state;
        const Screen& screen = g.game.screen;
        EXPECT_FALSE(g.game.Playing());
        EXPECT_EQ(screen.menus.game, (std::array<bool, 5>{true, false, true, true, true}));
        EXPECT_EQ(screen.Command1.caption, "さいころ");
        EXPECT_FALSE(screen.Command1.enabled);
        EXPECT_EQ(screen.Label3, kStopped);
        EXPECT_EQ(screen.Label5, "");
        EXPECT_EQ(s.Positions, positions);
        EXPECT_EQ(s.TurnNumber, turn);
        EXPECT_EQ(g.random.Remaining(), 0u) << "a spinning die is stopped by a roll";
        if (spinning) {
            EXPECT_EQ(screen.Picture1.face, 4) << "the freshly rolled face stays on the die";
        }
        for (std::size_t k = 0; k < screen.Label1.size(); ++k) {
            EXPECT_EQ(screen.Label1[k].tag, "") << "square " << k;
            EXPECT_EQ(screen.Label1[k].caption, captions[k]) << "square " << k;
        }
        for (int i = 0; i < kMaxPlayers; ++i) {
            EXPECT_FALSE(screen.Label6[i].visible);
            EXPECT_EQ(s.Rests[i], 0);
            EXPECT_EQ(s.StepDX[i], 0);
            EXPECT_EQ(s.StepDY[i], 0);
            EXPECT_EQ(screen.Image1[i].visible, i < 2);
        }
        const std::array<float, 4> lefts{screen.Image1[0].left, screen.Image1[1].left, screen.Image1[2].left,
                                         screen.Image1[3].left};
        ASSERT_TRUE(TicksKeepRules(g, 300));
        EXPECT_EQ(screen.Label3, kStopped) << "no automatic press follows";
        EXPECT_EQ(s.Positions, positions);
        for (int i = 0; i < kMaxPlayers; ++i) EXPECT_EQ(screen.Image1[i].left, lefts[i]) << "no piece moves";
    }
}

TEST(StopGame, WhileTheDieSpinsTheRolledMoveIsCancelled) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), kBlank);
    PutPiece(g.game, 0, 30);  // a roll from the goal would walk backwards
    g.game.ClickCommand1();
    g.game.state.AutoStopTicks = 3;
    g.random.Push({FaceDraw(5), RareDraw(1)});  // the rare step back, drawn blue
    g.game.ClickMenu1S(1);
    const GameState& s = g.game.state;
    EXPECT_FALSE(s.Rolling);
    EXPECT_EQ(g.game.screen.Picture1.face, 1);
    EXPECT_EQ(g.game.screen.Picture1.pipColor, (Color{0, 0, 255}));
    EXPECT_EQ(s.DieFace, 0);
    EXPECT_EQ(s.StepsLeft, 0);
    EXPECT_EQ(s.FramesLeft, 0);
    EXPECT_FALSE(s.Backward);
    EXPECT_EQ(s.AutoStopTicks, 0);
    EXPECT_EQ(s.TargetX, 0);
    EXPECT_EQ(s.TargetY, 0);
    EXPECT_EQ(g.game.screen.Label5, "");
}

TEST(ResetGame, StopClearsTheTurnsFieldsAndKeepsTheSetup) {
    ScriptedGame g;
    g.StartDealt(Seats({false, true, false}, "25"), kBlank);
    GameState& s = g.game.state;
    Screen& screen = g.game.screen;
    PutPiece(g.game, 1, 7);
    s.Backward = true;
    s.AutoStopTicks = 3;
    s.AutoPressTicks = 4;
    s.DieFace = 5;
    s.SurprisePending = true;
    s.SurpriseEvent = 29;
    s.EventMoving = true;
    s.OkAction = 2;
    s.StepsLeft = 2;
    s.ExtraTurn = true;
    s.RestAck = true;
    s.TargetX = 11;
    s.TargetY = 12;
    s.FramesLeft = 6;
    s.CurrentPlayer = 2;
    s.BlankTurn = true;
    s.BlankTurnOwner = 1;
    s.TurnNumber = 9;
    s.PendingMessage = "x";
    s.StepDX = {1, 2, 3, 4};
    s.StepDY = {4, 3, 2, 1};
    screen.Label5 = "2";
    screen.Label3 = "message";
    const GameState before = s;
    const Screen shown = screen;

    g.game.ResetGame(0);

    EXPECT_FALSE(s.Backward);
    EXPECT_EQ(s.AutoStopTicks, 0);
    EXPECT_EQ(s.AutoPressTicks, 0);
    EXPECT_EQ(s.DieFace, 0);
    EXPECT_FALSE(s.SurprisePending);
    EXPECT_EQ(s.SurpriseEvent, 0);
    EXPECT_FALSE(s.EventMoving);
    EXPECT_EQ(s.OkAction, 0);
    EXPECT_EQ(s.StepsLeft, 0);
    EXPECT_FALSE(s.ExtraTurn);
    EXPECT_FALSE(s.RestAck);
    EXPECT_EQ(s.TargetX, 0);
    EXPECT_EQ(s.TargetY, 0);
    EXPECT_EQ(s.FramesLeft, 0);
    EXPECT_EQ(s.CurrentPlayer, 0);
    EXPECT_FALSE(s.BlankTurn);
    EXPECT_EQ(s.PendingMessage, "");
    EXPECT_EQ(s.StepDX, (std::array<int, 4>{}));
    EXPECT_EQ(s.StepDY, (std::array<int, 4>{}));
    EXPECT_EQ(screen.Label5, "");
    // Kept: the setup, positions, turn number, blank-turn owner, the event table.
    EXPECT_EQ(s.PlayerCount, 3);
    EXPECT_EQ(s.IsCom, before.IsCom);
    EXPECT_EQ(s.PlayerNames, before.PlayerNames);
    EXPECT_EQ(s.SquareCount, 25);
    EXPECT_EQ(s.ChosenSquareCount, 25);
    EXPECT_EQ(s.Difficulty, 1);
    EXPECT_TRUE(s.ShuffleOrder);
    EXPECT_EQ(s.Positions, before.Positions);
    EXPECT_EQ(s.TurnNumber, 9);
    EXPECT_EQ(s.BlankTurnOwner, 1);
    EXPECT_EQ(s.EventWeights, before.EventWeights);
    EXPECT_EQ(s.EventNames, before.EventNames);
    // Kept on screen: pieces, panels, message line, info box, background.
    EXPECT_EQ(screen.Label3, "message") << "the callers write the message line";
    EXPECT_EQ(screen.Label4, shown.Label4);
    EXPECT_EQ(screen.windowBack, shown.windowBack);
    ASSERT_EQ(screen.Label2.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(screen.Label2[i].caption, shown.Label2[i].caption);
        EXPECT_EQ(screen.Label2[i].back, shown.Label2[i].back);
    }
    for (int i = 0; i < kMaxPlayers; ++i) {
        EXPECT_EQ(screen.Image1[i].left, shown.Image1[i].left);
        EXPECT_EQ(screen.Image1[i].top, shown.Image1[i].top);
        EXPECT_EQ(screen.Image1[i].visible, shown.Image1[i].visible);
    }
}

TEST(ResetGame, ClearBoardEmptiesTheSquaresAndPutsAllFourPiecesOnTheStart) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false, false, false}, "20"), kBlank);
    for (int i = 0; i < 4; ++i) PutPiece(g.game, i, 3 + i);
    g.game.screen.Label1[5].back = PlayerColor(1, false);
    g.game.ClickMenu1S(1);
    // The next game seats two players: the old seats 2 and 3 must be cleared too.
    g.StartDealt(Seats({false, false}, "20"), kBlank);
    g.game.ClickMenu1S(1);
    g.game.screen.windowBack = PlayerColor(1, false);
    g.game.ResetGame(1);

    const Screen& screen = g.game.screen;
    EXPECT_TRUE(g.game.state.Positions.empty());
    EXPECT_EQ(screen.windowBack, kGrey);
    ASSERT_EQ(screen.Label1.size(), 21u) << "the track of the chosen length is built again";
    for (const SquareLabel& square : screen.Label1) {
        EXPECT_EQ(square.caption, "");
        EXPECT_EQ(square.back, kWhite);
    }
    EXPECT_EQ(screen.Label3, "");
    EXPECT_EQ(screen.Label4, "");
    ASSERT_EQ(screen.Label2.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(screen.Label2[i].caption, "");
        EXPECT_EQ(screen.Label2[i].back, PlayerColor(i, false));
    }
    const float startAnchors[4][2] = {{8, 8}, {40, 8}, {8, 40}, {40, 40}};
    for (int i = 0; i < kMaxPlayers; ++i) {
        EXPECT_FALSE(screen.Image1[i].visible);
        EXPECT_EQ(screen.Image1[i].left, startAnchors[i][0]) << "piece " << i;
        EXPECT_EQ(screen.Image1[i].top, startAnchors[i][1]) << "piece " << i;
    }
}

TEST(ResetGame, ClearBoardWithoutASetupOnlyLaysTheIdleSquares) {
    ScriptedGame g;
    g.game.screen.Image1[2].left = 100;
    g.game.screen.Label2[3].caption = "kept";
    g.game.ResetGame(1);
    const Screen& screen = g.game.screen;
    ASSERT_EQ(screen.Label1.size(), 16u) << "squares 16 and up are destroyed and not made again";
    EXPECT_EQ(screen.Label1[15].left, 304);
    EXPECT_EQ(screen.Label1[15].top, 128);
    EXPECT_EQ(screen.Label1[10].left, 528);
    EXPECT_EQ(screen.Label1[10].top, 72);
    EXPECT_EQ(screen.Image1[2].left, 100) << "no piece is touched";
    EXPECT_EQ(screen.Label2.size(), 4u);
    EXPECT_EQ(screen.Label2[3].caption, "kept") << "no panel is touched";
}

TEST(ResetGame, ClearBoardAfterAFifteenSquareGameGivesSquareFifteenItsNormalFont) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}, "15"), kBlank);
    ASSERT_TRUE(g.game.screen.Label1[15].bold);
    g.game.ClickMenu1S(1);
    g.game.ResetGame(1);
    const SquareLabel& square = g.game.screen.Label1[15];
    ASSERT_EQ(g.game.screen.Label1.size(), 16u);
    EXPECT_EQ(square.fontSize, kSquareFontPt);
    EXPECT_FALSE(square.bold);
    EXPECT_EQ(square.left, 288) << "and it is the goal of the rebuilt track again";
    EXPECT_EQ(square.top, 120);
    EXPECT_EQ(square.width, 64);
}

TEST(ResetGame, ClearBoardAfterRemovedSquaresBuildsTheFullTrackAgain) {
    ScriptedGame g;
    g.StartDealt(Seats({true, true}, "25"), kBlank);
    g.game.screen.Label1.resize(19);  // as if six squares had vanished
    g.game.state.SquareCount = 18;
    g.game.ClickMenu1S(1);
    g.game.ResetGame(1);
    EXPECT_EQ(g.game.state.SquareCount, 25);
    ASSERT_EQ(g.game.screen.Label1.size(), 26u);
    EXPECT_EQ(g.game.screen.Label1[25].left, 192);
    EXPECT_EQ(g.game.screen.Label1[25].top, 232);
}

TEST(ResetGame, ForgetSetupLeavesAThirtySquareTrackFourPanelsAndNoSameConditions) {
    ScriptedGame g;
    g.StartDealt([](SetupForm& form) {
        Seats({true, false}, "15")(form);
        form.difficulty = "難しい";
        form.shuffle = false;
    }, 5);
    g.game.ClickMenu1S(1);
    ASSERT_TRUE(g.game.screen.menus.game[2]);
    g.game.ResetGame(1);
    g.game.ResetGame(2);
    const GameState& s = g.game.state;
    EXPECT_TRUE(s.PlayerNames.empty());
    EXPECT_TRUE(s.IsCom.empty());
    EXPECT_EQ(s.PlayerCount, 0);
    EXPECT_EQ(s.SquareCount, 0);
    EXPECT_EQ(s.ChosenSquareCount, 0);
    EXPECT_EQ(s.Difficulty, 0);
    EXPECT_FALSE(s.ShuffleOrder) << "no reset clears the shuffle choice";
    EXPECT_EQ(g.game.screen.Label2.size(), 4u);
    ASSERT_EQ(g.game.screen.Label1.size(), 31u);
    EXPECT_EQ(g.game.screen.Label1[30].left, 472);
    EXPECT_EQ(g.game.screen.Label1[30].top, 232);
    EXPECT_FALSE(g.game.screen.menus.game[2]);
}

TEST(ResetGame, ModesOutsideZeroToTwoAndGroupsOutsideZeroToOneDoNothing) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false, false}), kBlank);
    const Screen shown = g.game.screen;
    const GameState before = g.game.state;
    for (const int mode : {-1, 3, 100}) g.game.ResetGame(mode);
    for (const int group : {-1, 2}) {
        g.game.SetGameControls(false, group);
        g.game.SetGameControls(true, group);
    }
    const Screen& screen = g.game.screen;
    EXPECT_EQ(screen.menus.game, shown.menus.game);
    for (int i = 0; i < kMaxPlayers; ++i) EXPECT_EQ(screen.Image1[i].visible, shown.Image1[i].visible);
    EXPECT_EQ(screen.Label1.size(), shown.Label1.size());
    for (std::size_t k = 0; k < screen.Label1.size(); ++k) {
        EXPECT_EQ(screen.Label1[k].tag, shown.Label1[k].tag);
        EXPECT_EQ(screen.Label1[k].caption, shown.Label1[k].caption);
    }
    EXPECT_EQ(screen.Command1.caption, shown.Command1.caption);
    EXPECT_EQ(screen.Command1.enabled, shown.Command1.enabled);
    EXPECT_EQ(screen.Label3, shown.Label3);
    EXPECT_EQ(g.game.state.PlayerCount, before.PlayerCount);
    EXPECT_EQ(g.game.state.Positions, before.Positions);
    EXPECT_EQ(g.game.state.PlayerNames, before.PlayerNames);
    EXPECT_TRUE(g.game.Playing());
    ASSERT_TRUE(RulesHold(g.game));
}

TEST(SetGameControls, SwitchesTheGameMenuAndShowsOnlyTheSeatedPieces) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), kBlank);
    Screen& screen = g.game.screen;
    g.game.SetGameControls(false, 0);
    EXPECT_EQ(screen.menus.game, (std::array<bool, 5>{true, false, true, true, true}));
    screen.menus.game[4] = false;  // quitting is none of its business
    g.game.SetGameControls(true, 0);
    EXPECT_EQ(screen.menus.game, (std::array<bool, 5>{false, true, false, true, false}));
    g.game.SetGameControls(true, 1);
    EXPECT_TRUE(screen.Image1[0].visible);
    EXPECT_TRUE(screen.Image1[1].visible);
    EXPECT_FALSE(screen.Image1[2].visible);
    EXPECT_FALSE(screen.Image1[3].visible);
    g.game.SetGameControls(false, 1);
    for (int i = 0; i < kMaxPlayers; ++i) EXPECT_FALSE(screen.Image1[i].visible);
}

TEST(ResetGame, TurnNumberAndBlankTurnOwnerSurviveAStopAndANewGameStartsAtTurnOne) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), kBlank);
    g.game.state.TurnNumber = 7;
    g.game.state.BlankTurnOwner = 1;
    g.game.ClickMenu1S(1);
    EXPECT_EQ(g.game.state.TurnNumber, 7);
    EXPECT_EQ(g.game.state.BlankTurnOwner, 1);
    g.StartDealt(Seats({false, false}), kBlank);
    EXPECT_EQ(g.game.state.TurnNumber, 1);
    EXPECT_EQ(g.game.state.CurrentPlayer, 0);
}

}  // namespace
}  // namespace masu
