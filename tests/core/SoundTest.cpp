// The sounds of the squares a die move stops on, and the sound switch. (The
// sound of every applied event is part of the event table of the square
// events' tests.)
#include "engine/Game.h"
#include "tests/support/ScriptedShell.h"

#include <gtest/gtest.h>

#include <optional>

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
        Event::Blank);
    // A broken rule ends up in g.broken, which the tests compare with an empty string at their
    // end.
    g.Check("start");
}

TEST(Sound, LandingSoundsByTheSquareAStepStopsOn) {
    struct LandingCase {
        std::string what;
        std::optional<Event> event;  // laid on square 5, where seat 0 walks from 4
        int from;
        // The walk's second draw: kPlainRoll walks forward, while RareDraw(1) turns the roll back,
        // so seat 0 goes from 1 to the start.
        double rare;
        bool blankTurn;
        // Sounds heard up to the landing, before any OK. An empty list means that the square stays
        // silent until its event is applied.
        std::vector<int> sounds;
    };
    const double back = RareDraw(1);
    const std::vector<LandingCase> cases{
        {"blank square", Event::Blank, 4, kPlainRoll, false, {103}},
        {"start", std::nullopt, 1, back, false, {103}},
        {"roll again", Event::RollAgain, 4, kPlainRoll, false, {101}},
        {"rest once", Event::RestOnce, 4, kPlainRoll, false, {102}},
        {"rest twice", Event::RestTwice, 4, kPlainRoll, false, {102}},
        {"goal", std::nullopt, 14, kPlainRoll, false, {}},
        {"surprise", Event::Surprise, 4, kPlainRoll, false, {}},
        {"advance", Event::Forward3, 4, kPlainRoll, false, {}},
        {"go back", Event::Back1, 4, kPlainRoll, false, {}},
        {"warp", Event::Warp, 4, kPlainRoll, false, {}},
        {"vanish", Event::SquareVanishes, 4, kPlainRoll, false, {}},
        {"blank turn", Event::BlankTurn, 4, kPlainRoll, false, {}},
        {"rest once in a blank turn", Event::RestOnce, 4, kPlainRoll, true, {103}},
        {"roll again in a blank turn", Event::RollAgain, 4, kPlainRoll, true, {103}},
        {"goal in a blank turn", std::nullopt, 14, kPlainRoll, true, {103}},
        {"start in a blank turn", std::nullopt, 1, back, true, {103}},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedGame g;
        StartBlank(g);
        g.Seat(0, {c.from, 9});
        // The start and goal cases lay nothing: 1 - 1 reaches square 0 and 14 + 1 reaches the goal
        // at 15.
        if (c.event) LayEvent(g.game, 5, *c.event);
        if (c.blankTurn) {
            // Seat 1 owns the blank turn, so it is still running while seat 0 walks. Rest, roll
            // again and the goal then sound like a blank square, 103.
            g.probe.state().BlankTurn = true;
            g.probe.state().BlankTurnOwner = 1;
        }
        // A surprise square draws its event at the landing itself, so this case needs one more
        // draw than the others.
        if (c.event == Event::Surprise) g.random.Push(IndexDraw(0, 10));
        g.shell.sounds.clear();
        g.Walk(1, c.rare);
        EXPECT_EQ(g.game.screen().dieButton.caption, "OK");
        EXPECT_EQ(g.shell.sounds, c.sounds);
        EXPECT_EQ(g.random.Remaining(), 0u);
        EXPECT_EQ(g.broken, "");
    }
}

TEST(Sound, TheSwitchSilencesLandingsAndEventsUntilItIsOnAgain) {
    ScriptedGame g;
    Game& game = g.game;
    StartBlank(g);
    // Seat 0 goes 2 to 3, rolls again to 4 and advances to 7; seat 1 goes 0 to 1 and rests; seat 0
    // then steps to 8 and is sent back.
    g.Seat(0, {2, 0});
    LayEvent(game, 3, Event::RollAgain);
    LayEvent(game, 4, Event::Forward3);
    LayEvent(game, 1, Event::RestOnce);
    LayEvent(game, 8, Event::Back1);
    g.shell.sounds.clear();

    game.ChooseOptionsMenu(OptionsMenu::Sound);
    EXPECT_FALSE(game.screen().menus.soundChecked);
    g.Walk(1);  // onto roll again
    // The extra turn keeps seat 0 moving, so the next walk starts from square 3. The switch mutes
    // the sound but not the event.
    EXPECT_TRUE(game.state().ExtraTurn);
    g.PressOk();
    g.Walk(1);  // onto advance 3
    g.PressOk();
    EXPECT_TRUE(game.state().EventMoving);
    // An event move takes eight ticks, and its message appears with the last of them.
    g.CheckedTicks(8);
    EXPECT_EQ(game.screen().messageLine, "三マス進みました。");
    g.PressOk();
    ASSERT_EQ(game.state().CurrentPlayer, 1);
    g.Walk(1);  // onto rest once
    EXPECT_EQ(game.state().Rests[1], 1);
    g.PressOk();
    EXPECT_TRUE(g.shell.sounds.empty());

    game.ChooseOptionsMenu(OptionsMenu::Sound);
    EXPECT_TRUE(game.screen().menus.soundChecked);
    ASSERT_EQ(game.state().CurrentPlayer, 0);
    ASSERT_EQ(game.state().Positions[0], 7);
    g.Walk(1);  // onto go back 1
    // Silence is right here even with the sound on: a go-back square sounds at its OK, so the 102
    // below comes from the press.
    EXPECT_TRUE(g.shell.sounds.empty());
    g.PressOk();
    EXPECT_EQ(g.shell.sounds, std::vector<int>{102});
    EXPECT_EQ(g.random.Remaining(), 0u);
    EXPECT_EQ(g.broken, "");
}

}  // namespace
}  // namespace masu
