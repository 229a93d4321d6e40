// The turn cycle: the die button's states, the roll with its rare outcomes,
// the landing, rests, extra turns, the turn counter and the winner.
#include "tests/core/RulesHold.h"

#include <gtest/gtest.h>

namespace masu {
namespace {

// Held as a std::string so that a literal, kBreak and another literal can be joined with + from
// left to right; two bare literals could not be added.
const std::string kBreak = kLineBreak;

// Reads the caption alone. The OK after a landing is shown on a disabled button, so a true result
// does not mean that a person may press it.
bool ShowsOk(const Game& game) { return game.screen().dieButton.caption == "OK"; }

// Rolls for a human seat: starts the die and stops it on the queued draws.
void HumanRoll(ScriptedGame& g, double r1, double r2 = kPlainRoll) {
    // Both values must be in the queue before the second click, since stopping the die is what
    // uses them: r1 picks the face and r2 the rare outcome. The first click takes no draw, which
    // is why other tests can queue a roll while the die is already spinning.
    g.random.Push({r1, r2});
    g.game.ClickDieButton();
    g.game.ClickDieButton();
}

// --- The die button's states ---------------------------------------------

struct ButtonRow {
    const char* name;
    // Brings a fresh game into the state under test. It has to use up every draw it queues,
    // because the test ends by checking that none remain.
    std::function<void(ScriptedGame&)> reach;
    const char* caption;
    bool enabled;
    bool rolling;
    // Ticks left until the game presses the button itself; 0 where no press is pending, as for a
    // person asked to roll or a piece on its way.
    int autoPress;
    // Ticks left until a spinning die is stopped by itself. It is 15 for a computer, and 0 for a
    // person, whose die spins until the click.
    int autoStop;
};

// In Seats, false is a person and true a computer. Seat 0 has the first turn, so its kind decides
// whether the button waits for a click or counts down.
void ReadyHuman(ScriptedGame& g) { g.StartDealt(Seats({false, false}), Event::Blank); }
void ReadyComputer(ScriptedGame& g) { g.StartDealt(Seats({true, false}), Event::Blank); }
void SpinningHuman(ScriptedGame& g) {
    ReadyHuman(g);
    g.game.ClickDieButton();
}
// Leaves the piece one tick into a walk of three squares. A step takes 8 ticks, so 23 of the 24
// are still to come, which is the number the Confirm row waits.
void Walking(ScriptedGame& g) {
    SpinningHuman(g);
    g.QueueRoll(3);
    g.game.ClickDieButton();
    g.game.Tick();
}

const ButtonRow kButtonRows[] = {
    {"ReadyHuman", ReadyHuman, "さいころ", true, false, 0, 0},
    {"ReadyComputer", ReadyComputer, "さいころ", false, false, 5, 0},
    {"SpinningHuman", SpinningHuman, "停止", true, true, 0, 0},
    {"SpinningComputer",
     [](ScriptedGame& g) {
         ReadyComputer(g);
         // The fifth tick brings the countdown to its end and starts the die, so the stop
         // countdown is seen at its full 15.
         g.Ticks(5);
     },
     "停止", false, true, 0, 15},
    {"Walking", Walking, "さいころ", false, false, 0, 0},
    {"Confirm",
     [](ScriptedGame& g) {
         Walking(g);
         g.Ticks(23);  // the third step ends and the piece lands
     },
     "OK", false, false, 14, 0},
    {"ConfirmRestHuman",
     [](ScriptedGame& g) {
         ReadyHuman(g);
         // Seat 0's turn is already running, so giving seat 1 a rest here makes the very next turn
         // a rest. Its OK is enabled and has no countdown, unlike the OK after a landing.
         g.probe.AddRests(1, 1);
         HumanRoll(g, FaceDraw(1));
         g.Ticks(8 + 14);  // land, then the automatic OK ends the turn
     },
     "OK", true, false, 0, 0},
    {"ApplyingEvent",
     [](ScriptedGame& g) {
         g.StartDealt(Seats({false, false}), Event::Forward1);
         HumanRoll(g, FaceDraw(1));
         g.Ticks(8 + 14);  // land, then the automatic OK starts the event move
     },
     "さいころ", false, false, 0, 0},
    {"IdleAtLoad", [](ScriptedGame&) {}, "さいころ", false, false, 0, 0},
    {"IdleAfterStop",
     [](ScriptedGame& g) {
         SpinningHuman(g);
         // Stopping the game while the die spins uses up a roll, so one has to be queued; the
         // check for leftover draws would fail if the stop left it untouched.
         g.QueueRoll(2);
         g.game.ChooseGameMenu(GameMenu::Stop);
     },
     "さいころ", false, false, 0, 0},
};

// The fixture holds nothing; each row builds its own game. GoogleTest puts the rows in a suite
// named EveryState/DieButton, so the plain TEST cases under DieButton are separate from it and
// have no row to read.
class DieButton : public ::testing::TestWithParam<ButtonRow> {};

TEST_P(DieButton, ShowsTheCaptionEnabledStateAndPendingPressOfItsState) {
    const ButtonRow& row = GetParam();
    ScriptedGame g;
    row.reach(g);
    // An ASSERT, so that a state that already breaks the rules ends the row here and does not add
    // a string of follow-on failures.
    ASSERT_TRUE(RulesHold(g.game));
    EXPECT_EQ(g.game.screen().dieButton.caption, row.caption);
    EXPECT_EQ(g.game.screen().dieButton.enabled, row.enabled);
    EXPECT_EQ(g.game.state().Rolling, row.rolling);
    EXPECT_EQ(g.game.state().AutoPressTicks, row.autoPress);
    EXPECT_EQ(g.game.state().AutoStopTicks, row.autoStop);
    EXPECT_EQ(g.random.Remaining(), 0u) << "every scripted draw is used";
}

// GoogleTest needs distinct test names made of letters, digits and underscores, so the name of a
// new row must have no spaces.
INSTANTIATE_TEST_SUITE_P(EveryState, DieButton, ::testing::ValuesIn(kButtonRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DieButton, ApplyingAnEventMovesThePieceAndThenAwaitsTheEndingOk) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Forward1);
    HumanRoll(g, FaceDraw(1));
    // 8 ticks walk the piece to square 1, and the 14th tick after that presses OK, which starts
    // the move from 1 to 2.
    g.Ticks(8 + 14);
    EXPECT_TRUE(g.game.state().EventMoving);
    EXPECT_EQ(g.game.state().Positions[0], 2) << "an event move changes the position at once";
    ASSERT_TRUE(TicksKeepRules(g, 8));
    // The position was already 2, so these 8 ticks only bring the drawn piece there. The next OK
    // ends the turn: the square reached by an event move does not have its own event applied.
    EXPECT_FALSE(g.game.state().EventMoving);
    EXPECT_TRUE(ShowsOk(g.game));
    EXPECT_EQ(g.game.state().OkAction, AfterOk::EndTurn);
    EXPECT_EQ(g.game.screen().messageLine, "一マス進みました。");
}

// --- The roll and the walk ----------------------------------------------

struct RollCase {
    const char* name;
    int from;
    // r1 splits into six equal parts: 0.1666 * 6 = 0.9996 falls in the first, a one, and 0.8334 *
    // 6 = 5.0004 in the last, a six. r2 splits into 150 parts numbered k: 0.0067 * 150 = 1.005
    // gives k = 1. k = 0 is the seven and k = 1 the step back, except on the start square, where k
    // = 1 leaves the plain roll.
    double r1, r2;
    int face;
    // True for the rare step back alone. A piece leaving the goal also walks down the track, but
    // its row says false here and the test allows for that itself.
    bool backward;
    // The counter right after the die stops, before the first step. The minus sign belongs to the
    // rare step back; a plain roll from the goal shows "3" although it walks backwards.
    const char* counter;
    // Must have as many entries as face, since its length sets how many steps are played. A bounce
    // counts the goal once: 28 with a five gives 29, 30, 29, 28, 27.
    std::vector<int> path;  // the square after each step
};

TEST(Roll, FaceAndRareOutcomesComeFromTwoDrawsAndThePieceWalksThem) {
    const RollCase cases[] = {
        {"plain roll", 0, FaceDraw(6), kPlainRoll, 6, false, "6", {1, 2, 3, 4, 5, 6}},
        {"r1 gives the face, r2 the rare roll", 0, 0.99, RareDraw(0), 7, false, "7", {1, 2, 3, 4, 5, 6, 7}},
        {"seven", 3, FaceDraw(2), RareDraw(0), 7, false, "7", {4, 5, 6, 7, 8, 9, 10}},
        {"no step back from the start", 0, FaceDraw(4), RareDraw(1), 4, false, "4", {1, 2, 3, 4}},
        {"step back", 5, FaceDraw(4), RareDraw(1), 1, true, "-1", {4}},
        {"k = 2 is a plain roll", 5, FaceDraw(2), RareDraw(2), 2, false, "2", {6, 7}},
        {"k = 149 is a plain roll", 5, FaceDraw(3), RareDraw(149), 3, false, "3", {6, 7, 8}},
        // Draws at the edges pin the odds: six faces, and one in 150 for each rare roll.
        {"just under 1/6 is a one", 5, 0.1666, kPlainRoll, 1, false, "1", {6}},
        {"just over 5/6 is a six", 5, 0.8334, kPlainRoll, 6, false, "6", {6, 7, 8, 9, 10, 11}},
        {"just under 1/150 is the seven", 5, FaceDraw(2), 0.00665, 7, false, "7", {6, 7, 8, 9, 10, 11, 12}},
        {"just over 1/150 is the step back", 5, FaceDraw(2), 0.0067, 1, true, "-1", {4}},
        {"just under 2/150 is the step back", 5, FaceDraw(2), 0.01333, 1, true, "-1", {4}},
        {"just over 2/150 is a plain roll", 5, FaceDraw(2), 0.01334, 2, false, "2", {6, 7}},
        {"bounce at the goal", 28, FaceDraw(5), kPlainRoll, 5, false, "5", {29, 30, 29, 28, 27}},
        {"from the goal backwards", 30, FaceDraw(3), kPlainRoll, 3, false, "3", {29, 28, 27}},
        {"seven bouncing", 26, FaceDraw(1), RareDraw(0), 7, false, "7", {27, 28, 29, 30, 29, 28, 27}},
        {"step back from the goal", 30, FaceDraw(6), RareDraw(1), 1, true, "-1", {29}},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGame g;
        g.StartDealt(Seats({false, false}), Event::Blank);
        PutPiece(g.game, 0, c.from);
        HumanRoll(g, c.r1, c.r2);
        // A reference to the live state, so the checks inside the loop see the position as it
        // stands after each step.
        const GameState& s = g.probe.state();
        EXPECT_EQ(s.DieFace, c.face);
        EXPECT_EQ(g.game.screen().die.face, c.face);
        // From square 30 there is nothing ahead, so the game must set Backward for an ordinary
        // roll too.
        EXPECT_EQ(s.Backward, c.backward || c.from == 30);
        EXPECT_EQ(s.StepsLeft, c.face);
        EXPECT_EQ(g.game.screen().stepCounter, c.counter);
        // A rolled one and the rare step back both show a single pip, so the pip's colour is what
        // tells a player which of them it was.
        if (c.face == 1) {
            EXPECT_EQ(g.game.screen().die.pipColor, (c.backward ? Color{0, 0, 255} : Color{255, 0, 0}));
        }
        const int steps = static_cast<int>(c.path.size());
        for (int step = 0; step < steps; ++step) {
            // One step is 8 ticks. For a walk of five the counter then reads 4, 3, 2, 1, 0; after
            // a step back it goes from "-1" to "0", with no sign left.
            ASSERT_TRUE(TicksKeepRules(g, 8));
            EXPECT_EQ(s.Positions[0], c.path[step]) << "after step " << step + 1;
            EXPECT_EQ(g.game.screen().stepCounter, std::to_string(steps - step - 1)) << "after step " << step + 1;
        }
        EXPECT_TRUE(ShowsOk(g.game));
        EXPECT_EQ(s.StepsLeft, 0);
        EXPECT_EQ(g.random.Remaining(), 0u);
    }
}

TEST(Roll, StepBackFromSquareOneLandsOnTheStartAndTheOkEndsTheTurn) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    PutPiece(g.game, 0, 1);
    HumanRoll(g, FaceDraw(5), RareDraw(1));
    int ticks = 0;
    // Counts the ticks up to the OK. The result of 8 shows that the face of five was dropped and
    // one step was walked.
    ASSERT_TRUE(TickUntil(g, [&] { return ShowsOk(g.game); }, &ticks));
    EXPECT_EQ(ticks, 8);
    EXPECT_EQ(g.game.state().Positions[0], 0);
    EXPECT_EQ(g.shell.sounds, std::vector<int>{103});
    EXPECT_EQ(g.game.screen().messageLine, "\"スタート\"マスに止まりました。");
    EXPECT_EQ(g.game.state().OkAction, AfterOk::EndTurn);
    ASSERT_TRUE(TicksKeepRules(g, 14));
    EXPECT_EQ(g.game.state().CurrentPlayer, 1);
    // Still turn 1, because the number goes up after the last seat and seat 1 has yet to play.
    EXPECT_EQ(g.game.state().TurnNumber, 1);
    EXPECT_EQ(g.game.screen().messageLine, "プレーヤー2さんの番です。" + kBreak + "サイコロをふって下さい。");
}

TEST(Roll, LandingExactlyOnTheGoalWinsAfterOneOk) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    PutPiece(g.game, 0, 28);
    HumanRoll(g, FaceDraw(2));
    ASSERT_TRUE(TicksKeepRules(g, 16));
    EXPECT_EQ(g.game.state().Positions[0], 30);
    EXPECT_EQ(g.game.screen().messageLine, "プレーヤー1さんがゴールに到着しました!!");
    // Arriving does not win by itself. The goal is handled like an event, so the winner is
    // declared when the OK is pressed 14 ticks later, and the game is still running until then.
    EXPECT_EQ(g.game.state().OkAction, AfterOk::ApplyEvent);
    EXPECT_TRUE(g.shell.sounds.empty()) << "arriving at the goal plays no sound";
    ASSERT_TRUE(TicksKeepRules(g, 14));
    EXPECT_FALSE(g.game.Playing());
    EXPECT_EQ(g.game.screen().messageLine, "プレーヤー1さんの優勝です!!");
    EXPECT_EQ(g.game.screen().windowBack, PlayerColor(0, false));
    EXPECT_EQ(g.game.screen().panels[0].back, PlayerColor(0, true));
    // The list was empty on arrival, so this one sound comes from declaring the winner.
    EXPECT_EQ(g.shell.sounds, std::vector<int>{101});
    EXPECT_TRUE(g.game.screen().pieces[0].visible) << "the finished board stays on screen";
    EXPECT_EQ(g.game.state().Positions[0], 30);
}

TEST(Landing, EachKindOfSquareHasItsSoundEffectOkAndMessage) {
    struct Case {
        const char* name;
        Event event;  // laid on square 3; the goal is walked onto from square 27
        // Set straight in the state before the roll. It makes the square reached count as blank
        // whatever is laid there, and even the goal then ends the turn without a win.
        bool blankTurn;
        std::vector<int> sounds;
        AfterOk okAction;
        std::string message;
    };
    const Case cases[] = {
        {"blank", Event::Blank, false, {103}, AfterOk::EndTurn, "空白マスに止まりました。"},
        {"roll again", Event::RollAgain, false, {101}, AfterOk::EndTurn, "\"もう一度サイコロをふる\"マスに止まりました。"},
        {"rest once", Event::RestOnce, false, {102}, AfterOk::EndTurn, "\"一回休み\"マスに止まりました。"},
        {"rest twice", Event::RestTwice, false, {102}, AfterOk::EndTurn, "\"二回休み\"マスに止まりました。"},
        {"surprise", Event::Surprise, false, {}, AfterOk::ApplyEvent, "\"何かが起こる\"マスに止まりました。"},
        {"any other", Event::Back4, false, {}, AfterOk::ApplyEvent, "\"四マス戻る\"マスに止まりました。"},
        {"goal", Event::Goal, false, {}, AfterOk::ApplyEvent, "プレーヤー1さんがゴールに到着しました!!"},
        {"anything in a blank turn", Event::Back4, true, {103}, AfterOk::EndTurn, "空白マスに止まりました。"},
        {"the goal in a blank turn", Event::Goal, true, {103}, AfterOk::EndTurn, "空白マスに止まりました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGame g;
        // Squares 1 and 2 keep Forward1 while the piece passes over them, so the cases also show
        // that an event is set off by the square where the walk ends and not by those on the way.
        g.StartDealt(Seats({false, false}), Event::Forward1);
        if (c.event != Event::Goal) LayEvent(g.game, 3, c.event);
        if (c.event == Event::Goal) PutPiece(g.game, 0, 27);
        g.probe.state().BlankTurn = c.blankTurn;
        HumanRoll(g, FaceDraw(3));
        // The surprise is drawn on landing, not at the OK: the test stops before the OK is pressed
        // and still expects no draw to remain.
        if (c.event == Event::Surprise) g.random.Push(IndexDraw(2, 10));  // the surprise: event 26
        ASSERT_TRUE(TicksKeepRules(g, 24));
        EXPECT_TRUE(ShowsOk(g.game));
        // Disabled although a person is playing, because this OK is pressed by the game.
        EXPECT_FALSE(g.game.screen().dieButton.enabled);
        EXPECT_EQ(g.shell.sounds, c.sounds);
        EXPECT_EQ(g.game.state().OkAction, c.okAction);
        EXPECT_EQ(g.game.screen().messageLine, c.message);
        EXPECT_EQ(g.game.state().ExtraTurn, c.event == Event::RollAgain);
        // Rests are added on landing, before the OK. The resting itself begins with the seat's
        // next turn.
        EXPECT_EQ(g.game.state().Rests[0], c.event == Event::RestOnce ? 1 : c.event == Event::RestTwice ? 2 : 0);
        EXPECT_EQ(g.game.state().SurprisePending, c.event == Event::Surprise);
        if (c.event == Event::Surprise) {
            EXPECT_EQ(g.game.state().SurpriseEvent, Number(Event::SomeoneToStart));
        }
        EXPECT_EQ(g.random.Remaining(), 0u);
    }
}

TEST(Landing, TheGoalIsTheLastSquareWhateverItsCaptionReads) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}, "15"), Event::Blank);
    PutPiece(g.game, 0, 12);
    g.probe.ShowPieceSquares();
    // The captions at both ends are swapped after the board is set up. The piece walks from 12 to
    // 15, the last square, and must still arrive at the goal, so a rule that looked for the goal
    // by its text would fail here.
    g.probe.screen().squares[kShortestTrack].caption = "スタート";
    g.probe.screen().squares[0].caption = kGoalCaption;
    HumanRoll(g, FaceDraw(3));
    ASSERT_TRUE(TicksKeepRules(g, 24));
    EXPECT_EQ(g.game.state().OkAction, AfterOk::ApplyEvent);
    EXPECT_EQ(g.game.screen().messageLine, "プレーヤー1さんがゴールに到着しました!!");
}

TEST(Landing, TheSurpriseIsAppliedAtTheOkAndTheSquareKeepsItsEvent) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    LayEvent(g.game, 3, Event::Surprise);
    HumanRoll(g, FaceDraw(3));
    // The queue order matters: the event is drawn at the landing and the seat later, when the OK
    // applies it. The second draw picks among both seats, so the player who landed can be the one
    // sent back.
    g.random.Push(IndexDraw(2, 10));  // event 26: someone returns to the start
    g.random.Push(IndexDraw(0, 2));   // that someone is seat 0
    // 24 ticks for three steps, 14 until the OK and 8 for the move back to the start.
    ASSERT_TRUE(TicksKeepRules(g, 24 + 14 + 8));
    EXPECT_FALSE(g.game.state().SurprisePending);
    EXPECT_EQ(g.game.screen().messageLine, "プレーヤー1さんがふりだしに戻りました。");
    EXPECT_EQ(g.game.state().Positions[0], 0);
    EXPECT_EQ(g.game.screen().squares[3].caption, "何かが起こる");
    EXPECT_EQ(g.game.screen().squares[3].tag, "34");
    EXPECT_EQ(g.random.Remaining(), 0u);
}

// --- Automatic presses ----------------------------------------------------

TEST(AutoPress, ComputerStartsTheDieFiveTicksAfterItsTurnBeginsAndStopsItFifteenLater) {
    ScriptedGame g;
    g.StartDealt(Seats({true, true}), Event::Blank);
    ASSERT_TRUE(TicksKeepRules(g, 4));
    EXPECT_FALSE(g.game.state().Rolling);
    ASSERT_TRUE(TicksKeepRules(g, 1));
    EXPECT_TRUE(g.game.state().Rolling);
    // Queued only now, with the die already spinning, because a roll is drawn when the die stops.
    g.QueueRoll(2);
    ASSERT_TRUE(TicksKeepRules(g, 14));
    EXPECT_TRUE(g.game.state().Rolling);
    ASSERT_TRUE(TicksKeepRules(g, 1));
    EXPECT_FALSE(g.game.state().Rolling);
    EXPECT_EQ(g.game.state().StepsLeft, 2);
    // A person's click stops the die between ticks, so that walk has all 8 frames ahead. A
    // computer's stop happens inside a tick that also draws a frame, which leaves 7.
    EXPECT_EQ(g.game.state().FramesLeft, 7) << "the first frame is drawn in the tick that stops the die";
    EXPECT_EQ(g.game.screen().pieces[0].left, 8 + g.game.state().StepDX[0]);
}

TEST(AutoPress, OkComesFourteenTicksAfterALandingAndFifteenAfterAClickOrAPressingTick) {
    // Seat 0 is a person, seat 1 a computer; both have rests to sit out.
    ScriptedGame g;
    g.StartDealt(Seats({false, true}), Event::Blank);
    // Seat 0 can still roll below, since its turn had begun before the rest was added; the rest
    // falls due in turn 2.
    g.probe.AddRests(0, 1);
    g.probe.AddRests(1, 2);
    HumanRoll(g, FaceDraw(1));
    ASSERT_TRUE(TicksKeepRules(g, 8));
    ASSERT_TRUE(ShowsOk(g.game)) << "landed on a blank square";
    ASSERT_TRUE(TicksKeepRules(g, 13));
    EXPECT_EQ(g.game.state().CurrentPlayer, 0);
    ASSERT_TRUE(TicksKeepRules(g, 1));
    ASSERT_EQ(g.game.state().CurrentPlayer, 1) << "14th tick after the landing";
    // The computer's rest began inside the pressing tick.
    ASSERT_TRUE(TicksKeepRules(g, 14));
    EXPECT_EQ(g.game.state().CurrentPlayer, 1);
    ASSERT_TRUE(TicksKeepRules(g, 1));
    ASSERT_EQ(g.game.state().CurrentPlayer, 0) << "15th tick after the pressing tick";
    // The person presses the rest's OK; the computer's next rest began in that click.
    ASSERT_TRUE(g.game.screen().dieButton.enabled);
    // The click ends the turn at once, with no tick between. Seat 1 then takes its second rest,
    // and the next 15 ticks end turn 2.
    g.game.ClickDieButton();
    ASSERT_EQ(g.game.state().CurrentPlayer, 1);
    ASSERT_TRUE(TicksKeepRules(g, 14));
    EXPECT_EQ(g.game.state().CurrentPlayer, 1);
    ASSERT_TRUE(TicksKeepRules(g, 1));
    EXPECT_EQ(g.game.state().CurrentPlayer, 0) << "15th tick after the click";
    EXPECT_EQ(g.game.state().TurnNumber, 3);
}

TEST(AutoPress, OkComesFourteenTicksAfterAnEventMoveEnds) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Forward1);
    HumanRoll(g, FaceDraw(1));
    // Walk, OK and event move take 8 + 14 + 8 ticks. The landing's countdown is spent by then, and
    // the end of the event move starts a new one of 14.
    ASSERT_TRUE(TicksKeepRules(g, 8 + 14 + 8));
    ASSERT_TRUE(ShowsOk(g.game));
    EXPECT_EQ(g.game.state().AutoPressTicks, 14);
    ASSERT_TRUE(TicksKeepRules(g, 13));
    EXPECT_EQ(g.game.state().CurrentPlayer, 0);
    ASSERT_TRUE(TicksKeepRules(g, 1));
    EXPECT_EQ(g.game.state().CurrentPlayer, 1);
}

// --- A person leaves a running game ----------------------------------------

struct LeaveCase {
    const char* name;
    // Brings the game to the moment at which the person gets up.
    std::function<void(ScriptedGame&)> reach;
    int seat;
    // Counts whole rolls, not single random values. It is 0 where the roll is already made, as
    // when walking, or where the turn is a rest and needs none.
    int draws;  // queued for the turns the computer now plays
};

// The person leaves wherever the turn stands; the computer finishes it
// and every later turn of the seat with no press by hand.
TEST(LeaveSeat, TheComputerTakesOverTheTurnWhereItStands) {
    const LeaveCase cases[] = {
        {"asked to roll", ReadyHuman, 0, 1},
        {"the die spinning", SpinningHuman, 0, 1},
        {"walking", Walking, 0, 0},
        {"asked for the OK of a rest",
         [](ScriptedGame& g) {
             ReadyHuman(g);
             g.probe.AddRests(1, 1);
             HumanRoll(g, FaceDraw(1));
             g.Ticks(8 + 14);
         },
         1, 0},
        {"another seat's turn", ReadyHuman, 1, 1},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGame g;
        c.reach(g);
        // Called between ticks, with no further press for that seat: whatever the turn was waiting
        // for must now get a countdown of its own.
        g.game.LeaveSeat(c.seat);
        ASSERT_TRUE(RulesHold(g.game));
        EXPECT_TRUE(g.game.state().IsCom[c.seat]);
        // rfind with position 0 looks at the start of the text only, so a result of 0 means that
        // the caption begins with "COM ".
        EXPECT_EQ(g.game.screen().panels[c.seat].caption.text.rfind("COM ", 0), 0u)
            << g.game.screen().panels[c.seat].caption.text;
        // When another seat is to play, HumanRoll adds its own draws behind these. The order does
        // no harm, as both rolls are ones.
        for (int i = 0; i < c.draws; ++i) g.QueueRoll(1);
        // The seat's own turn ends by itself, and the person left at the
        // table is asked next (for another seat's turn: after playing theirs).
        if (g.game.state().CurrentPlayer != c.seat) HumanRoll(g, FaceDraw(1));
        // Both halves are needed. In the last case seat 0 is already the current player while its
        // piece walks, but its button is disabled then, so the wait goes on until seat 1 has
        // played and seat 0 is asked again.
        ASSERT_TRUE(TickUntil(g, [&g, &c] {
            return g.game.state().CurrentPlayer != c.seat && g.game.screen().dieButton.enabled;
        }));
        EXPECT_EQ(g.random.Remaining(), 0u);
    }
}

TEST(LeaveSeat, ChangesNothingForTheComputersSeatASeatOutsideTheGameOrNoGame) {
    const LeaveCase cases[] = {
        {"the computer's seat", ReadyComputer, 0, 0},
        {"a seat outside the game", ReadyHuman, 2, 0},
        {"a seat below the first", ReadyHuman, -1, 0},
        {"no game", [](ScriptedGame&) {}, 0, 0},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGame g;
        c.reach(g);
        // Copies, not references: a reference would follow the game, and the comparison below
        // would hold whatever LeaveSeat had changed.
        const GameState state = g.game.state();
        const Screen screen = g.game.screen();
        g.game.LeaveSeat(c.seat);
        EXPECT_EQ(g.game.state(), state);
        EXPECT_EQ(g.game.screen(), screen);
    }
}

// --- Rests ------------------------------------------------------------------

TEST(Rests, MarkersShowOnLandingAndHideAtTheEndOfTheLastRestTurn) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    LayEvent(g.game, 2, Event::RestOnce);
    LayEvent(g.game, 3, Event::RestTwice);
    // Live references, read again after each tick or click below; a copy would keep showing the
    // board before the first roll.
    const Screen& screen = g.probe.screen();
    const GameState& s = g.probe.state();

    HumanRoll(g, FaceDraw(2));
    ASSERT_TRUE(TicksKeepRules(g, 16));
    EXPECT_EQ(screen.messageLine, "\"一回休み\"マスに止まりました。");
    EXPECT_EQ(g.shell.sounds, std::vector<int>{102});
    EXPECT_EQ(s.Rests[0], 1);
    EXPECT_TRUE(screen.restMarkers[0].visible) << "shown at once on landing";
    EXPECT_EQ(screen.restMarkers[0].left, screen.pieces[0].left);
    EXPECT_EQ(screen.restMarkers[0].top, screen.pieces[0].top);
    ASSERT_TRUE(TicksKeepRules(g, 14));
    ASSERT_EQ(s.CurrentPlayer, 1);
    EXPECT_TRUE(screen.restMarkers[0].visible) << "a rest is still due";

    HumanRoll(g, FaceDraw(3));
    ASSERT_TRUE(TicksKeepRules(g, 24));
    EXPECT_EQ(s.Rests[1], 2);
    EXPECT_TRUE(screen.restMarkers[1].visible);
    ASSERT_TRUE(TicksKeepRules(g, 14));

    // Turn 2: both sit out; a resting person presses OK by hand.
    ASSERT_EQ(s.CurrentPlayer, 0);
    EXPECT_EQ(s.TurnNumber, 2);
    EXPECT_EQ(screen.messageLine, "プレーヤー1さんはお休みです。" + kBreak + "OKボタンを押して下さい。");
    EXPECT_EQ(screen.panels[0].caption, "MAN プレーヤー1" + kBreak + "位置: 2  休: 1");
    // The count drops when the rest turn begins, while the panel still shows the 1 and the marker
    // stays until the turn ends. The state therefore tells how many rests remain after the present
    // one.
    EXPECT_EQ(s.Rests[0], 0);
    EXPECT_TRUE(ShowsOk(g.game));
    EXPECT_TRUE(screen.dieButton.enabled);
    // Far longer than the 15 ticks after which a computer's rest is confirmed, so a countdown
    // started by mistake would end this turn.
    ASSERT_TRUE(TicksKeepRules(g, 200));
    ASSERT_EQ(s.CurrentPlayer, 0) << "nobody presses a resting person's OK";
    g.game.ClickDieButton();
    EXPECT_FALSE(screen.restMarkers[0].visible) << "hidden at the end of the last rest turn";
    ASSERT_EQ(s.CurrentPlayer, 1);
    // Seat 1 had 2 rests and its first has just begun, leaving 1. That is why the next click keeps
    // its marker, and the click in turn 3, made with 0 left, hides it.
    EXPECT_EQ(s.Rests[1], 1);
    g.game.ClickDieButton();
    EXPECT_TRUE(screen.restMarkers[1].visible) << "one more rest is due";

    // Turn 3: seat 0 plays, seat 1 sits out its second rest.
    ASSERT_EQ(s.CurrentPlayer, 0);
    EXPECT_EQ(screen.messageLine, "プレーヤー1さんの番です。" + kBreak + "サイコロをふって下さい。");
    HumanRoll(g, FaceDraw(2));
    ASSERT_TRUE(TicksKeepRules(g, 16 + 14));
    ASSERT_EQ(s.CurrentPlayer, 1);
    EXPECT_EQ(s.Rests[1], 0);
    EXPECT_TRUE(screen.restMarkers[1].visible);
    g.game.ClickDieButton();
    EXPECT_FALSE(screen.restMarkers[1].visible);
    EXPECT_EQ(s.CurrentPlayer, 0);
    EXPECT_EQ(s.TurnNumber, 4);
}

TEST(Rests, AComputersRestIsConfirmedAfterFifteenTicks) {
    ScriptedGame g;
    g.StartDealt(Seats({true, true}), Event::Blank);
    g.probe.AddRests(1, 1);
    // Seat 0's roll is the only one needed, since a rest draws nothing. The ticks below add up to
    // 41: 5 to start the die, 15 to stop it, 7 for the rest of the step and 14 for the OK.
    g.QueueRoll(1);
    // The stopping tick draws the first of the step's eight frames.
    ASSERT_TRUE(TicksKeepRules(g, 5 + 15 + 7 + 14));
    ASSERT_EQ(g.game.state().CurrentPlayer, 1);
    // A computer's rest leaves out the request to press OK that a resting person gets.
    EXPECT_EQ(g.game.screen().messageLine, "プレーヤー2さんはお休みです。");
    EXPECT_FALSE(g.game.screen().dieButton.enabled);
    ASSERT_TRUE(TicksKeepRules(g, 14));
    EXPECT_EQ(g.game.state().CurrentPlayer, 1);
    ASSERT_TRUE(TicksKeepRules(g, 1));
    EXPECT_EQ(g.game.state().CurrentPlayer, 0);
    EXPECT_FALSE(g.game.screen().restMarkers[1].visible);
}

TEST(Rests, TheMarkerRidesOnItsPieceDuringAnEventMove) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    LayEvent(g.game, 2, Event::RestOnce);
    // Seat 0 stops on square 2 with a rest due, then seat 1 reaches square 5 and calls it there,
    // so a piece with a visible marker is moved outside its own turn.
    LayEvent(g.game, 5, Event::CallSomeone);
    HumanRoll(g, FaceDraw(2));
    ASSERT_TRUE(TicksKeepRules(g, 16 + 14));
    HumanRoll(g, FaceDraw(5));
    // The caller is not among those who can be picked, so with two seats one candidate is left and
    // a draw of 0.0 takes it.
    g.random.Push(0.0);  // the one other player: seat 0
    ASSERT_TRUE(TicksKeepRules(g, 40 + 14));
    ASSERT_TRUE(g.game.state().EventMoving);
    const Screen& screen = g.probe.screen();
    // Kept by value, as screen changes with the game. The later check that the piece has left this
    // place keeps the frame checks from passing on a piece and marker that both stood still.
    const float startLeft = screen.pieces[0].left;
    for (int frame = 1; frame <= 8; ++frame) {
        ASSERT_TRUE(TicksKeepRules(g, 1));
        EXPECT_EQ(screen.restMarkers[0].left, screen.pieces[0].left) << "frame " << frame;
        EXPECT_EQ(screen.restMarkers[0].top, screen.pieces[0].top) << "frame " << frame;
    }
    EXPECT_NE(screen.pieces[0].left, startLeft);
    EXPECT_EQ(g.game.state().Positions[0], 5);
    EXPECT_EQ(screen.messageLine, "プレーヤー1さんを呼び寄せました。");
}

// --- Extra turns and the turn counter --------------------------------------

TEST(ExtraTurn, RollAgainGivesTheSamePlayerANewTurnInTheSameTurnNumber) {
    ScriptedGame g;
    g.StartDealt(Seats({false, false}), Event::Blank);
    LayEvent(g.game, 2, Event::RollAgain);
    HumanRoll(g, FaceDraw(2));
    ASSERT_TRUE(TicksKeepRules(g, 16));
    EXPECT_EQ(g.game.screen().messageLine, "\"もう一度サイコロをふる\"マスに止まりました。");
    EXPECT_EQ(g.shell.sounds, std::vector<int>{101});
    EXPECT_EQ(g.game.state().OkAction, AfterOk::EndTurn);
    ASSERT_TRUE(TicksKeepRules(g, 14));
    EXPECT_EQ(g.game.state().CurrentPlayer, 0);
    EXPECT_EQ(g.game.state().TurnNumber, 1);
    // Set on landing and used up when the new turn begins. If it stayed set, the seat would go on
    // getting turns.
    EXPECT_FALSE(g.game.state().ExtraTurn);
    EXPECT_EQ(g.game.screen().messageLine, "プレーヤー1さんの番です。" + kBreak + "サイコロをふって下さい。");
    EXPECT_TRUE(g.game.screen().dieButton.enabled);
    EXPECT_EQ(g.game.screen().squares[2].back, PlayerColor(0, false)) << "the person's square is lit";
}

struct OrderRecorder : GameObserver {
    std::vector<std::pair<int, int>> turns;  // turn number, player
    // Appends a pair for each call, so the list holds the turns in the order in which the game
    // announced them, the first included.
    void OnTurn(int turn, int player) override { turns.emplace_back(turn, player); }
};

TEST(TurnCounter, CountsAfterTheLastSeat) {
    struct Case {
        std::vector<bool> seats;
        std::vector<std::pair<int, int>> turns;
    };
    const Case cases[] = {
        {{true, true}, {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}}},
        {{true, true, true, true}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seats.size());
        ScriptedGame g;
        OrderRecorder recorder;
        // Must come before the start, because the first turn is announced while the game starts
        // and {1, 0} would otherwise be missing.
        g.game.SetObserver(&recorder);
        g.StartDealt(Seats(c.seats), Event::Blank);
        // One roll for each expected turn is enough. The wait ends as soon as the last turn is
        // announced, before it is played, so its roll stays in the queue and the test makes no
        // check for leftover draws.
        for (std::size_t i = 0; i < c.turns.size(); ++i) g.QueueRoll(1);
        ASSERT_TRUE(TickUntil(g, [&] { return recorder.turns.size() == c.turns.size(); }));
        EXPECT_EQ(recorder.turns, c.turns);
        // With two seats the fifth turn is {3, 0}: seat 1 has finished twice, so the number has
        // gone from 1 to 3.
        EXPECT_EQ(g.game.state().TurnNumber, c.turns.back().first);
        EXPECT_EQ(g.game.screen().infoBox, "難易度: 普通" + kBreak + std::to_string(c.turns.back().first) + "ターン目" + kBreak);
    }
}

}  // namespace
}  // namespace masu
