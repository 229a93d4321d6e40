// The sounds of the squares a die move stops on, and the sound switch. (The
// sound of every applied event is part of the event table of the square
// events' tests.)
#include "engine/Game.h"
#include "tests/support/ScriptedShell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace masu {
namespace {

// Two human seats on a 15-square track of blank squares.
void StartBlank(ScriptedGame& g) {
    g.StartDealt(
        [](SetupForm& form) {
            form.way = "15";
            form.playerCount = "2";
            form.shuffle = false;
        },
        7);
    g.Check("start");
}

TEST(Sound, LandingSoundsByTheSquareAStepStopsOn) {
    struct LandingCase {
        std::string what;
        int event;  // laid on square 5, where seat 0 walks from 4; -1 lays nothing
        int from;
        double rare;
        bool blankTurn;
        std::vector<int> sounds;
    };
    const double back = RareDraw(1);
    const std::vector<LandingCase> cases{
        {"blank square", 7, 4, kPlainRoll, false, {103}},
        {"start", -1, 1, back, false, {103}},
        {"roll again", 0, 4, kPlainRoll, false, {101}},
        {"rest once", 13, 4, kPlainRoll, false, {102}},
        {"rest twice", 14, 4, kPlainRoll, false, {102}},
        {"goal", -1, 14, kPlainRoll, false, {}},
        {"surprise", 34, 4, kPlainRoll, false, {}},
        {"advance", 4, 4, kPlainRoll, false, {}},
        {"go back", 8, 4, kPlainRoll, false, {}},
        {"warp", 22, 4, kPlainRoll, false, {}},
        {"vanish", 31, 4, kPlainRoll, false, {}},
        {"blank turn", 33, 4, kPlainRoll, false, {}},
        {"rest once in a blank turn", 13, 4, kPlainRoll, true, {103}},
        {"roll again in a blank turn", 0, 4, kPlainRoll, true, {103}},
        {"goal in a blank turn", -1, 14, kPlainRoll, true, {103}},
        {"start in a blank turn", -1, 1, back, true, {103}},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedGame g;
        StartBlank(g);
        g.Seat(0, {c.from, 9});
        if (c.event >= 0) LayEvent(g.game, 5, c.event);
        if (c.blankTurn) {
            g.game.state.BlankTurn = true;
            g.game.state.BlankTurnOwner = 1;
        }
        if (c.event == 34) g.random.Push(IndexDraw(0, 10));
        g.shell.sounds.clear();
        g.Walk(1, c.rare);
        EXPECT_EQ(g.game.screen.Command1.caption, "OK");
        EXPECT_EQ(g.shell.sounds, c.sounds);
        EXPECT_EQ(g.random.Remaining(), 0u);
        EXPECT_EQ(g.broken, "");
    }
}

TEST(Sound, TheSwitchSilencesLandingsAndEventsUntilItIsOnAgain) {
    ScriptedGame g;
    Game& game = g.game;
    StartBlank(g);
    g.Seat(0, {2, 0});
    LayEvent(game, 3, 0);   // roll again
    LayEvent(game, 4, 4);   // advance 3
    LayEvent(game, 1, 13);  // rest once
    LayEvent(game, 8, 8);   // go back 1
    g.shell.sounds.clear();

    game.ClickMenu2S(1);
    EXPECT_FALSE(game.screen.menus.soundChecked);
    g.Walk(1);  // onto roll again
    EXPECT_TRUE(game.state.ExtraTurn);
    g.PressOk();
    g.Walk(1);  // onto advance 3
    g.PressOk();
    EXPECT_TRUE(game.state.EventMoving);
    g.CheckedTicks(8);
    EXPECT_EQ(game.screen.Label3, "三マス進みました。");
    g.PressOk();
    ASSERT_EQ(game.state.CurrentPlayer, 1);
    g.Walk(1);  // onto rest once
    EXPECT_EQ(game.state.Rests[1], 1);
    g.PressOk();
    EXPECT_TRUE(g.shell.sounds.empty());

    game.ClickMenu2S(1);
    EXPECT_TRUE(game.screen.menus.soundChecked);
    ASSERT_EQ(game.state.CurrentPlayer, 0);
    ASSERT_EQ(game.state.Positions[0], 7);
    g.Walk(1);  // onto go back 1
    EXPECT_TRUE(g.shell.sounds.empty());
    g.PressOk();
    EXPECT_EQ(g.shell.sounds, std::vector<int>{102});
    EXPECT_EQ(g.random.Remaining(), 0u);
    EXPECT_EQ(g.broken, "");
}

}  // namespace
}  // namespace masu
