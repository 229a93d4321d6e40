// What each square does once its announcement is confirmed: the moves, the
// draws of players and squares, the messages, the winner and the surprise.
#include "engine/Game.h"
#include "tests/support/ScriptedShell.h"
#include "engine/Board.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace masu {
namespace {

// Applies the square events by number and compares sounds, messages, positions and pieces with
// hand-written expectations. Two routes lead to the OK: ApplyUnderMover puts an event under the
// current player and presses at once, while the walking tests roll onto the square and let the
// automatic OK fire after 14 ticks. Draws are scripted, so they must be queued before the step
// that consumes them. An event that moves pieces holds its message back for eight ticks, so tests
// count ticks or call FinishEventMove before reading it.
constexpr const char* kNothing = "このマスはまだ作っていないので何も起こりません。";
const double kTopDraw = std::nextafter(1.0, 0.0);  // the largest draw below 1

// A game of human seats named プレーヤー1.. on a track of blank squares.
void StartBlank(ScriptedGame& g, const std::string& way, const std::string& players) {
    g.StartDealt(
        [way, players](SetupForm& form) {
            form.way = way;
            form.playerCount = players;
            // Without a shuffle the names stay in seat order, which Name() relies on to turn a
            // seat number into the expected text.
            form.shuffle = false;
        },
        Event::Blank);
    g.Check("start");
}

// Seats count from 0 and names from 1, so Name(2) is プレーヤー3.
std::string Name(int player) { return "プレーヤー" + std::to_string(player + 1); }

std::string Landing(const std::string& caption) { return "\"" + caption + "\"マスに止まりました。"; }

// Ticks until the pieces of an event move have arrived and the OK waits.
void FinishEventMove(ScriptedGame& g) {
    // Returns at once if the event moved nobody. It also stops at the first broken rule, which the
    // caller's check of g.broken then reports.
    while (g.broken.empty() && g.game.state().EventMoving) {
        g.game.Tick();
        g.Check("event move");
    }
}

// The piece's distance from its anchor on the square it stands on.
int OffAnchor(const Game& game, int player) {
    const auto anchor = SquareAnchor(game.screen(), player, game.state().Positions[player]);
    const auto& piece = game.screen().pieces[player];
    // The larger of the two distances, not their sum: 3 across and 2 down gives 3.
    return static_cast<int>(std::max(std::abs(piece.left - anchor->x), std::abs(piece.top - anchor->y)));
}

// ---------------------------------------------------------------------------
// Every event from one position: four players on a 30-square track, seat 1
// to move, standing on square 10 together with seat 3.

const std::vector<int> kBefore{4, 10, 20, 10};
// Also the index of the mover's entry in kBefore, square 10.
constexpr int kMover = 1;

struct EventCase {
    int event;
    // Handed to the random source in this order; a row has to list exactly as many as its event
    // consumes, because leftovers fail the test.
    std::vector<double> draws;
    int sound;
    std::string text;
    // Square number of each seat afterwards, in seat order. A row that repeats kBefore expects no
    // piece to move.
    std::vector<int> after;
};

// One row for each event number from 0 to 34, with a second row for 20, and 999 for a number
// outside the catalogue. The expected squares are plain arithmetic on kBefore: event 1 takes the
// mover from 10 to 25, event 12 takes it back to 5.
std::vector<EventCase> EventTable() {
    // IndexDraw(k, n) scripts the draw that picks choice k of n. Out of four it is the seat
    // itself; out of three the mover is left out, so index 1 means seat 2 and index 2 means seat
    // 3. The 31 choices of a warp are squares 0 to 30, while the 29 of a vanishing or a new deal
    // are the inner squares, where index 0 is square 1.
    return {
        {0, {}, 103, kNothing, kBefore},
        {1, {}, 101, "十五マス進みました。", {4, 25, 20, 10}},
        {2, {}, 101, "五マス進みました。", {4, 15, 20, 10}},
        {3, {}, 101, "四マス進みました。", {4, 14, 20, 10}},
        {4, {}, 101, "三マス進みました。", {4, 13, 20, 10}},
        {5, {}, 101, "二マス進みました。", {4, 12, 20, 10}},
        {6, {}, 101, "一マス進みました。", {4, 11, 20, 10}},
        {7, {}, 103, "何も起こりませんでした。", kBefore},
        {8, {}, 102, "一マス戻りました。", {4, 9, 20, 10}},
        {9, {}, 102, "二マス戻りました。", {4, 8, 20, 10}},
        {10, {}, 102, "三マス戻りました。", {4, 7, 20, 10}},
        {11, {}, 102, "四マス戻りました。", {4, 6, 20, 10}},
        {12, {}, 102, "五マス戻りました。", {4, 5, 20, 10}},
        {13, {}, 103, kNothing, kBefore},
        {14, {}, 103, kNothing, kBefore},
        {15, {}, 101, "全員三マス進みました。", {7, 13, 23, 13}},
        {16, {IndexDraw(2, 4)}, 101, "プレーヤー3さんが三マス進みました。", {4, 10, 23, 10}},
        {17, {IndexDraw(1, 3)}, 103, "プレーヤー3さんのいる所へ行きました。", {4, 20, 20, 10}},
        {18, {IndexDraw(3, 4)}, 103, "次はプレーヤー4さんの番になります。", kBefore},
        {19, {IndexDraw(0, 3)}, 103, "プレーヤー1さんを呼び寄せました。", {10, 10, 20, 10}},
        {20, {IndexDraw(1, 3)}, 103, "プレーヤー3さんと位置を入れ替えました。", {4, 20, 10, 10}},
        // Seat 3 shares the mover's square: nobody moves, the text comes at once.
        {20, {IndexDraw(2, 3)}, 103, "プレーヤー4さんと位置を入れ替えました。", kBefore},
        {21, {}, 103, "全員10マス目に集合しました。", {10, 10, 10, 10}},
        {22, {IndexDraw(15, 31)}, 103, "15マス目にワープしました。", {4, 15, 20, 10}},
        {23, std::vector<double>(29, DealDraw(Event::Surprise, 1)), 103, "マスが再配置されました。", kBefore},
        {24, {IndexDraw(0, 4)}, 102, "プレーヤー1さんが三マス戻りました。", {1, 10, 20, 10}},
        {25, {IndexDraw(1, 4)}, 102, "プレーヤー2さんが一回休みになりました。", kBefore},
        {26, {IndexDraw(2, 4)}, 102, "プレーヤー3さんがふりだしに戻りました。", {4, 10, 0, 10}},
        {27, {}, 102, "全員三マス戻りました。", {1, 7, 17, 7}},
        {28, {}, 102, "ふりだしに戻りました。", {4, 0, 20, 10}},
        {29,
         {IndexDraw(0, 31), IndexDraw(30, 31), IndexDraw(15, 31), IndexDraw(10, 31)},
         103,
         "全員どこかへワープしました。",
         {0, 30, 15, 10}},
        {30, {}, 102, "全員ふりだしに戻りました。", {0, 0, 0, 0}},
        // Square 1 vanishes: the pieces beyond it are renumbered, none moves.
        {31, {IndexDraw(0, 29)}, 103, "1マス目が消滅しました。", {3, 9, 19, 9}},
        {32, {}, 101, "全員ゴール上に移動しました。", {30, 30, 30, 30}},
        {33, {}, 103, "一ターンの間すべて空白マスになります。", kBefore},
        {34, {}, 103, kNothing, kBefore},
        {999, {}, 103, kNothing, kBefore},
    };
}

// Lays `event` on `square`: as dealt on an inner square, the tag alone for a
// number the catalogue does not have and on the start and the goal.
void LayAnywhere(Game& game, int square, int event) {
    if (event < kEventCount && square > 0 && square < game.state().SquareCount) {
        LayEvent(game, square, static_cast<Event>(event));
    } else {
        // The caption stays as it was, so the tests build the landing text from the square's
        // caption and not from the event number.
        GameProbe(game).screen().squares[square].tag = std::to_string(event);
    }
}

// Lays `event` under the mover, lands there and presses the OK with `draws`
// queued; the sounds heard from then on are kept.
void ApplyUnderMover(ScriptedGame& g, int event, const std::vector<double>& draws = {}) {
    // Takes the square from the current player's position, so the pieces have to be seated before
    // this is called.
    LayAnywhere(g.game, g.game.state().Positions[g.game.state().CurrentPlayer], event);
    g.ArmApply();
    for (double draw : draws) g.random.Push(draw);
    // Cleared just before the press, so that only the event's own sound is left to compare.
    g.shell.sounds.clear();
    g.PressOk();
}

// The outcome of an applied event: its one sound, the message only once the
// pieces have arrived (all in the same tick), the positions, the OK that ends
// the turn, and every scripted draw used.
void ExpectOutcome(ScriptedGame& g, const EventCase& c, const std::string& landing) {
    Game& game = g.game;
    EXPECT_EQ(g.shell.sounds, std::vector<int>{c.sound});
    // When a square vanishes, the seats beyond it get a number one lower, 10 becoming 9, while
    // their pieces stay put. A changed number therefore does not count as a move for event 31.
    const bool renumbered = c.event == 31;
    bool moves = false;
    for (int i = 0; i < 4; ++i) moves = moves || (c.after[i] != kBefore[i] && !renumbered);
    // A copy taken after the OK but before any tick; the pieces that are not meant to move are
    // compared with it exactly.
    std::vector<PieceImage> start(game.screen().pieces.begin(), game.screen().pieces.end());
    if (moves) {
        EXPECT_TRUE(game.state().EventMoving);
        // Ticks 1 to 7 must still show the landing text with the move running. The eighth, below,
        // ends the move and brings the message.
        for (int tick = 1; tick < 8; ++tick) {
            g.CheckedTicks(1);
            EXPECT_EQ(game.screen().messageLine, landing) << "tick " << tick;
            EXPECT_TRUE(game.state().EventMoving) << "tick " << tick;
        }
        g.CheckedTicks(1);
        EXPECT_FALSE(game.state().EventMoving);
    }
    EXPECT_EQ(game.screen().messageLine, c.text);
    EXPECT_EQ(game.state().OkAction, AfterOk::EndTurn);
    EXPECT_EQ(game.screen().dieButton.caption, "OK");
    EXPECT_EQ(game.state().Positions, c.after);
    for (int i = 0; i < 4; ++i) {
        if (c.after[i] != kBefore[i] && !renumbered) {
            // An arrived piece may stand up to 4 units from its anchor, whereas a seat that did
            // not move must not have shifted at all.
            EXPECT_LE(OffAnchor(game, i), 4) << "seat " << i;
        } else {
            EXPECT_EQ(game.screen().pieces[i].left, start[i].left) << "seat " << i;
            EXPECT_EQ(game.screen().pieces[i].top, start[i].top) << "seat " << i;
        }
    }
    // Nothing moves any more once the message is up.
    const auto arrived = game.screen().pieces;
    // Three ticks are well short of the 14 after which the automatic OK would end the turn and
    // change the message.
    g.CheckedTicks(3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game.screen().pieces[i].left, arrived[i].left) << "seat " << i;
    EXPECT_EQ(g.random.Remaining(), 0u);
    EXPECT_EQ(g.broken, "");
}

// Takes the short route: the mover is seated on square 10 and the event applied there without a
// walk, in a fresh game for each row so that no rest, extra turn or redealt track carries over.
TEST(SquareEvents, EveryEventAtItsOkGivesItsSoundMessageAndMoves) {
    for (const EventCase& c : EventTable()) {
        SCOPED_TRACE("event " + std::to_string(c.event));
        ScriptedGame g;
        StartBlank(g, "30", "4");
        g.Seat(kMover, kBefore);
        ApplyUnderMover(g, c.event, c.draws);
        // The caption is read after the OK, when event 23 has already dealt the squares anew. That
        // does not matter, because ExpectOutcome uses the landing text only for rows whose pieces
        // move, and event 23 moves none.
        ExpectOutcome(g, c, Landing(g.game.screen().squares[10].caption));
    }
}

TEST(SquareEvents, EventsReachedThroughARealLandingAreAppliedByTheAutomaticOk) {
    for (const EventCase& c : EventTable()) {
        // Landing settles these squares itself.
        if (c.event == 0 || c.event == 7 || c.event == 13 || c.event == 14 || c.event == 34) continue;
        SCOPED_TRACE("event " + std::to_string(c.event));
        ScriptedGame g;
        StartBlank(g, "30", "4");
        std::vector<int> start = kBefore;
        // Two squares short of the event, so that a roll of 2 ends in the kBefore position and the
        // same table applies.
        start[kMover] = 8;
        g.Seat(kMover, start);
        LayAnywhere(g.game, 10, c.event);
        g.shell.sounds.clear();
        g.Walk(2);
        // Read before the OK here, while the square still carries the caption it was landed on
        // with.
        const std::string landing = Landing(g.game.screen().squares[10].caption);
        EXPECT_EQ(g.game.screen().messageLine, landing);
        EXPECT_EQ(g.game.state().OkAction, AfterOk::ApplyEvent);
        EXPECT_TRUE(g.shell.sounds.empty());
        // Queued after the walk has used its own draws, so these go to the event alone.
        for (double draw : c.draws) g.random.Push(draw);
        // Thirteen ticks must leave the event waiting and the fourteenth presses the OK.
        // ExpectOutcome then starts at the very moment of the press and can count its eight move
        // ticks from there.
        g.CheckedTicks(13);
        EXPECT_EQ(g.game.state().OkAction, AfterOk::ApplyEvent) << "the OK came early";
        g.CheckedTicks(1);
        ExpectOutcome(g, c, landing);
    }
}

// ---------------------------------------------------------------------------
// Who can be drawn.

struct DrawCase {
    int players;
    int current;
    // A raw draw from 0 up to but not including 1. The extremes 0.0 and kTopDraw test the first
    // and last choice: for four players with seat 3 moving, the top draw among the others gives
    // seat 2.
    double draw;
    int drawn;
};

// Another player: the current one is never drawn; with two players it is
// always the other one.
const std::vector<DrawCase> kAnotherPlayer{
    {4, 0, 0.0, 1},      {4, 0, kTopDraw, 3}, {4, 2, IndexDraw(1, 3), 1}, {4, 2, IndexDraw(2, 3), 3},
    {4, 1, IndexDraw(0, 3), 0}, {4, 1, IndexDraw(1, 3), 2}, {4, 3, kTopDraw, 2}, {3, 1, IndexDraw(1, 2), 2}, {2, 0, 0.0, 1},
    {2, 0, kTopDraw, 1}, {2, 1, 0.0, 0},      {2, 1, kTopDraw, 0},
};
// Any player: the current one included.
const std::vector<DrawCase> kAnyPlayer{
    {4, 1, IndexDraw(1, 4), 1}, {4, 1, 0.0, 0},        {4, 1, kTopDraw, 3}, {4, 0, 0.25, 1},
    {3, 2, kTopDraw, 2},        {2, 0, 0.0, 0},        {2, 0, 0.5, 1},      {2, 1, IndexDraw(1, 2), 1},
};

// The drawn player as the result message names them.
std::string DrawnText(int event, int d) {
    switch (event) {
    case 16: return Name(d) + "さんが三マス進みました。";
    case 17: return Name(d) + "さんのいる所へ行きました。";
    case 18: return "次は" + Name(d) + "さんの番になります。";
    case 19: return Name(d) + "さんを呼び寄せました。";
    case 20: return Name(d) + "さんと位置を入れ替えました。";
    case 24: return Name(d) + "さんが三マス戻りました。";
    // This wording fits a first rest only; the games that use it are new, so the drawn seat has
    // none yet.
    case 25: return Name(d) + "さんが一回休みになりました。";
    // Event 26 is the one number in the test's list without a case of its own.
    default: return Name(d) + "さんがふりだしに戻りました。";
    }
}

// Pairs each drawing event with the pool it draws from. Events 17, 19 and 20 need a partner and
// leave the mover out; 16, 18, 24, 25 and 26 may hit the mover as well.
TEST(SquareEvents, DrawnPlayersFollowTheDrawAndSpareTheMoverWhereTheyMust) {
    const std::vector<std::pair<int, const std::vector<DrawCase>*>> events{
        {16, &kAnyPlayer},     {17, &kAnotherPlayer}, {18, &kAnyPlayer}, {19, &kAnotherPlayer},
        {20, &kAnotherPlayer}, {24, &kAnyPlayer},     {25, &kAnyPlayer}, {26, &kAnyPlayer},
    };
    for (const auto& [event, cases] : events) {
        for (const DrawCase& c : *cases) {
            SCOPED_TRACE("event " + std::to_string(event) + ", " + std::to_string(c.players) +
                         " players, seat " + std::to_string(c.current) + " moves, draw " +
                         std::to_string(c.draw));
            ScriptedGame g;
            StartBlank(g, "30", std::to_string(c.players));
            // No two seats share a square, so a visit, a summons or a swap with any other seat is
            // a real move. Smaller games take the first entries.
            const std::vector<int> positions{3, 6, 9, 12};
            g.Seat(c.current, {positions.begin(), positions.begin() + c.players});
            ApplyUnderMover(g, event, {c.draw});
            // Needed before the text is read: until the pieces arrive, the message line still
            // shows the landing.
            FinishEventMove(g);
            EXPECT_EQ(g.game.screen().messageLine, DrawnText(event, c.drawn));
            EXPECT_EQ(g.game.state().OkAction, AfterOk::EndTurn);
            EXPECT_EQ(g.broken, "");
        }
    }
}

// ---------------------------------------------------------------------------
// Moves and random squares: one reflection at the goal, never behind the
// start; a random square may be the start, the goal or the player's own.

TEST(SquareEvents, MovesTurnBackAtTheGoalStopAtTheStartAndWarpAnywhereOnTheTrack) {
    struct MoveCase {
        // Forward moves reflect at the goal: on 15 squares, 10 + 15 = 25 becomes 15 - (25 - 15) =
        // 5. Backward moves do not reflect but stop, so 3 - 5 ends on 0.
        int event;
        // A warp picks among 16 squares, 0 to 15, so the smallest draw gives the start and the
        // largest gives the goal. Event 29 takes one draw for each seat, in seat order.
        std::vector<double> draws;
        std::vector<int> before, after;
    };
    // Two players on a 15-square track, seat 0 to move.
    const std::vector<MoveCase> cases{
        {1, {}, {10, 0}, {5, 0}},    // 10 + 15 = 25 turns back to 5
        {2, {}, {13, 0}, {12, 0}},   // 18 turns back to 12
        {1, {}, {0, 3}, {15, 3}},    // exactly onto the goal
        {15, {}, {14, 0}, {13, 3}},  // everyone: 17 turns back to 13
        {12, {}, {3, 5}, {0, 5}},
        {28, {}, {14, 5}, {0, 5}},
        {27, {}, {2, 1}, {0, 0}},
        {30, {}, {15, 9}, {0, 0}},
        {22, {0.0}, {6, 9}, {0, 9}},
        {22, {kTopDraw}, {6, 9}, {15, 9}},
        {22, {IndexDraw(6, 16)}, {6, 9}, {6, 9}},  // its own square: nobody moves
        {29, {IndexDraw(12, 16), IndexDraw(12, 16)}, {6, 9}, {12, 12}},  // both to one square
        {29, {kTopDraw, 0.0}, {6, 9}, {15, 0}},
        {29, {IndexDraw(6, 16), IndexDraw(9, 16)}, {6, 9}, {6, 9}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE("event " + std::to_string(c.event) + " from " + std::to_string(c.before[0]) + " to " +
                     std::to_string(c.after[0]));
        ScriptedGame g;
        StartBlank(g, "15", "2");
        g.Seat(0, c.before);
        // Some rows seat the mover on 0 or on 15, where LayAnywhere writes just the tag; the event
        // has to work from there too.
        ApplyUnderMover(g, c.event, c.draws);
        // A warp onto the player's own square starts no move at all, so the OK that ends the turn
        // is ready at once.
        EXPECT_EQ(g.game.state().EventMoving, c.after != c.before);
        FinishEventMove(g);
        EXPECT_EQ(g.game.state().Positions, c.after);
        EXPECT_EQ(g.game.state().OkAction, AfterOk::EndTurn);
        EXPECT_EQ(g.random.Remaining(), 0u);
        EXPECT_EQ(g.broken, "");
    }
}

TEST(SquareEvents, BackToTheStartReachesItFromTheFarEndOfTheLongestTrack) {
    struct FarCase {
        // 28 sends back the mover, 26 the drawn seat 1 and 30 both, which covers distances of 29
        // and 30 squares. The rows also show who stays: after 26 the mover is still on 29.
        int event;
        std::vector<double> draws;
        std::vector<int> before, after;
    };
    // Two players on a 30-square track, seat 0 to move.
    const std::vector<FarCase> cases{
        {28, {}, {29, 30}, {0, 30}},
        {26, {IndexDraw(1, 2)}, {29, 30}, {29, 0}},
        {30, {}, {29, 30}, {0, 0}},
    };
    for (const FarCase& c : cases) {
        SCOPED_TRACE("event " + std::to_string(c.event));
        ScriptedGame g;
        StartBlank(g, "30", "2");
        g.Seat(0, c.before);
        ApplyUnderMover(g, c.event, c.draws);
        FinishEventMove(g);
        EXPECT_EQ(g.game.state().Positions, c.after);
        EXPECT_EQ(g.random.Remaining(), 0u);
        EXPECT_EQ(g.broken, "");
    }
}

// Seats 2 and 3 share square 20 at first, so the swap has to take just the drawn one. Index 2
// among the others is seat 3: it goes to 9, the mover to 20, and seat 2 stays.
TEST(SquareEvents, SwapAndGatheringMoveEveryPieceFromItsOldSquareArrivingTogether) {
    struct TogetherCase {
        int event;
        std::vector<double> draws;
        std::vector<int> after;
        std::string text;
    };
    const std::vector<TogetherCase> cases{
        {20, {IndexDraw(2, 3)}, {4, 20, 20, 9}, "プレーヤー4さんと位置を入れ替えました。"},
        {21, {}, {9, 9, 9, 9}, "全員9マス目に集合しました。"},
    };
    for (const TogetherCase& c : cases) {
        SCOPED_TRACE("event " + std::to_string(c.event));
        ScriptedGame g;
        Game& game = g.game;
        StartBlank(g, "30", "4");
        g.Seat(1, {4, 9, 20, 20});
        ApplyUnderMover(g, c.event, c.draws);
        const std::string landing = Landing(game.screen().squares[9].caption);
        // Every moving piece has its frames at once, from where it stood.
        std::vector<bool> moving(4);
        // Taken straight after the OK, before the first tick. Either step alone counts, as a move
        // along one side of the track may change a single coordinate.
        for (int i = 0; i < 4; ++i) moving[i] = game.state().StepDX[i] != 0 || game.state().StepDY[i] != 0;
        for (int i = 0; i < 4; ++i) {
            const bool expected = c.after[i] != std::vector<int>{4, 9, 20, 20}[i];
            EXPECT_EQ(moving[i], expected) << "seat " << i;
        }
        // The state holds the new squares from the moment of the OK; for the next eight ticks the
        // pieces are still on their way to them.
        EXPECT_EQ(game.state().Positions, c.after);
        for (int tick = 1; tick <= 8; ++tick) {
            const auto before = game.screen().pieces;
            g.CheckedTicks(1);
            for (int i = 0; i < 4; ++i) {
                const bool moved = game.screen().pieces[i].left != before[i].left ||
                                   game.screen().pieces[i].top != before[i].top;
                // Holds for every tick, so a piece that starts late, pauses or arrives early
                // fails, and so does a bystander that shifts.
                EXPECT_EQ(moved, static_cast<bool>(moving[i])) << "seat " << i << " tick " << tick;
            }
            EXPECT_EQ(game.screen().messageLine, tick < 8 ? landing : c.text) << "tick " << tick;
        }
        EXPECT_FALSE(game.state().EventMoving);
        EXPECT_EQ(game.state().OkAction, AfterOk::EndTurn);
        EXPECT_EQ(game.screen().dieButton.caption, "OK");
        // The countdown to the automatic OK stands at its full 14 on arrival; the ticks of the
        // move do not use it up.
        EXPECT_EQ(game.state().AutoPressTicks, 14);
        for (int i = 0; i < 4; ++i) EXPECT_LE(OffAnchor(game, i), 4) << "seat " << i;
        EXPECT_EQ(g.broken, "");
    }
}

// ---------------------------------------------------------------------------
// Event 18: someone else's turn, or the same player's again.

TEST(SquareEvents, SomeonesTurnBeginsTheDrawnPlayersTurnWithoutEndingTheTurn) {
    struct TurnCase {
        int players, current, drawn;
    };
    // The first row draws the mover itself, who then simply plays again. The last hands over from
    // seat 3 to seat 1, which is not the next seat in order.
    const std::vector<TurnCase> cases{{2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {4, 2, 3}, {4, 3, 1}};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, " + std::to_string(c.current) + " hands to " +
                     std::to_string(c.drawn));
        ScriptedGame g;
        Game& game = g.game;
        StartBlank(g, "30", std::to_string(c.players));
        g.Seat(c.current, std::vector<int>(c.players, 5));
        const int turn = game.state().TurnNumber;
        ApplyUnderMover(g, 18, {IndexDraw(c.drawn, c.players)});
        EXPECT_EQ(game.screen().messageLine, "次は" + Name(c.drawn) + "さんの番になります。");
        EXPECT_EQ(game.state().CurrentPlayer, c.drawn);
        // The event changes the current player right away, and this flag makes the following OK
        // keep that player instead of passing the turn on.
        EXPECT_TRUE(game.state().ExtraTurn);
        EXPECT_EQ(game.state().OkAction, AfterOk::EndTurn);
        // No panel is highlighted between the event and the OK; the drawn player's lights up only
        // when the turn begins.
        for (int i = 0; i < c.players; ++i) EXPECT_EQ(game.screen().panels[i].back, PlayerColor(i, false)) << i;

        g.PressOk();
        EXPECT_EQ(game.state().CurrentPlayer, c.drawn);
        // A turn handed over by the event is not counted as a new one, so the number read before
        // it still holds.
        EXPECT_EQ(game.state().TurnNumber, turn);
        EXPECT_FALSE(game.state().ExtraTurn);
        EXPECT_EQ(game.screen().messageLine, Name(c.drawn) + "さんの番です。\n\rサイコロをふって下さい。");
        EXPECT_EQ(game.screen().dieButton.caption, "さいころ");
        EXPECT_TRUE(game.screen().dieButton.enabled);
        for (int i = 0; i < c.players; ++i) {
            EXPECT_EQ(game.screen().panels[i].back, PlayerColor(i, i == c.drawn)) << "panel " << i;
        }
        EXPECT_EQ(g.broken, "");
    }
}

TEST(SquareEvents, SomeoneRestsAddsOneRestAndShowsTheMarkerOnThePiece) {
    struct RestCase {
        int restsBefore;
        std::string text;
    };
    const std::vector<RestCase> cases{
        {0, "プレーヤー3さんが一回休みになりました。"},
        {1, "プレーヤー3さんはさらに休みが一回増えました。"},
        {2, "プレーヤー3さんはさらに休みが一回増えました。"},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE("rests before " + std::to_string(c.restsBefore));
        ScriptedGame g;
        Game& game = g.game;
        const GameProbe& probe = g.probe;
        StartBlank(g, "30", "4");
        g.Seat(0, {5, 6, 7, 8});
        // The earlier rests are written straight into the state, and the marker is set to match
        // them, so the game starts out consistent.
        probe.state().Rests[2] = c.restsBefore;
        probe.screen().restMarkers[2].visible = c.restsBefore > 0;
        ApplyUnderMover(g, 25, {IndexDraw(2, 4)});
        EXPECT_EQ(game.screen().messageLine, c.text);
        // The rest is added to those already waiting: 2 becomes 3. Only the first one uses the
        // plain wording, later ones the text for a further rest.
        EXPECT_EQ(game.state().Rests[2], c.restsBefore + 1);
        EXPECT_TRUE(game.screen().restMarkers[2].visible);
        // The marker has to lie exactly on the piece, with no tolerance as there is for arrivals.
        EXPECT_EQ(game.screen().restMarkers[2].left, game.screen().pieces[2].left);
        EXPECT_EQ(game.screen().restMarkers[2].top, game.screen().pieces[2].top);
        EXPECT_EQ(g.broken, "");
    }
}

// ---------------------------------------------------------------------------
// The goal.

TEST(SquareEvents, APieceThatAnEventBringsOntoTheGoalDoesNotWin) {
    struct GoalCase {
        int event;
        int from;
        std::vector<double> draws;
    };
    // All four rows end on 15, the goal: event 32 goes there directly, 0 + 15 and 11 + 4 land on
    // it exactly, and the top draw warps there.
    const std::vector<GoalCase> cases{{32, 7, {}}, {1, 0, {}}, {3, 11, {}}, {22, 7, {kTopDraw}}};
    for (const GoalCase& c : cases) {
        SCOPED_TRACE("event " + std::to_string(c.event));
        ScriptedGame g;
        Game& game = g.game;
        StartBlank(g, "15", "2");
        g.Seat(0, {c.from, 2});
        ApplyUnderMover(g, c.event, c.draws);
        FinishEventMove(g);
        EXPECT_EQ(game.state().Positions[0], 15);
        EXPECT_EQ(game.state().OkAction, AfterOk::EndTurn);
        // This OK merely ends the turn. The game goes on with seat 1, and the window stays grey
        // where a win would give it the winner's colour.
        g.PressOk();
        EXPECT_TRUE(game.Playing());
        EXPECT_EQ(game.state().CurrentPlayer, 1);
        EXPECT_EQ(game.screen().messageLine, Name(1) + "さんの番です。\n\rサイコロをふって下さい。");
        EXPECT_EQ(game.screen().windowBack, kGrey);
        EXPECT_EQ(g.broken, "");
    }
}

TEST(SquareEvents, StoppingOnTheGoalWinsAtTheOkWithSound101AndNothingAfter) {
    ScriptedGame g;
    Game& game = g.game;
    StartBlank(g, "15", "2");
    // 13 + 2 reaches the goal exactly. Seat 1 is used so that the winner's name and colour cannot
    // be mistaken for those of the first seat.
    g.Seat(1, {4, 13});
    g.shell.sounds.clear();
    g.Walk(2);
    EXPECT_EQ(game.screen().messageLine, Name(1) + "さんがゴールに到着しました!!");
    EXPECT_EQ(game.state().OkAction, AfterOk::ApplyEvent);
    // Landing on the goal is silent; the win and its sound 101 come with the automatic OK 14 ticks
    // later.
    EXPECT_TRUE(g.shell.sounds.empty());
    g.CheckedTicks(14);
    EXPECT_EQ(g.shell.sounds, std::vector<int>{101});
    EXPECT_EQ(game.screen().messageLine, Name(1) + "さんの優勝です!!");
    EXPECT_FALSE(game.Playing());
    EXPECT_EQ(game.screen().windowBack, PlayerColor(1, false));
    EXPECT_EQ(game.screen().dieButton.caption, "さいころ");
    EXPECT_FALSE(game.screen().dieButton.enabled);
    EXPECT_EQ(game.state().OkAction, AfterOk::Nothing);
    EXPECT_EQ(game.state().AutoPressTicks, 0);
    // Long enough for the automatic OK to fire twice more if it were still armed, which would show
    // as a second sound or a changed message.
    g.CheckedTicks(40);
    EXPECT_EQ(game.screen().messageLine, Name(1) + "さんの優勝です!!");
    EXPECT_EQ(g.shell.sounds, std::vector<int>{101});
    EXPECT_EQ(g.broken, "");
}

// ---------------------------------------------------------------------------
// The surprise square.

TEST(SquareEvents, TheSurpriseIsDrawnSilentlyAtLandingAndAppliedOnceAtTheOk) {
    struct SurpriseCase {
        std::string way;
        int k;  // the surprise draw's index
        int event, sound;
        std::string text;
        // Counted from square 10, where the walk ends: a surprise of event 15 takes seat 0 from 8
        // to 10 and then to 13.
        std::vector<int> after;
    };
    // Seat 0 walks from 8 onto the surprise square 10.
    const std::vector<SurpriseCase> cases{
        {"30", 0, 15, 101, "全員三マス進みました。", {13, 7, 23, 13}},
        {"30", 1, 27, 102, "全員三マス戻りました。", {7, 1, 17, 7}},
        {"30", 7, 21, 103, "全員10マス目に集合しました。", {10, 10, 10, 10}},
        {"15", 9, 31, 103, "マスを消滅させようとしましたがこれ以上減らせませんでした。", {10, 4, 14, 10}},
    };
    for (const SurpriseCase& c : cases) {
        SCOPED_TRACE("surprise " + std::to_string(c.event));
        ScriptedGame g;
        Game& game = g.game;
        StartBlank(g, c.way, "4");
        // Square 20 does not exist on the short track, so seat 2 stands on 14 there. That track is
        // already at 15 squares, and the vanishing is refused with every piece left in place.
        g.Seat(0, {8, 4, c.way == "15" ? 14 : 20, 10});
        LayEvent(game, 10, Event::Surprise);
        g.shell.sounds.clear();
        // Consumed in this order: the die's face, the draw that keeps the roll plain, and at the
        // landing the index that picks one of ten surprises.
        g.random.Push({FaceDraw(2), kPlainRoll, IndexDraw(c.k, 10)});
        game.ClickDieButton();
        g.Check("die started");
        // The first click starts the die and this one stops it; after that the piece walks by
        // ticks until no steps are left.
        game.ClickDieButton();
        g.Check("die stopped");
        while (g.broken.empty() && game.state().StepsLeft > 0) g.CheckedTicks(1);
        EXPECT_TRUE(g.shell.sounds.empty());
        EXPECT_EQ(game.screen().messageLine, Landing("何かが起こる"));
        EXPECT_TRUE(game.state().SurprisePending);
        // The choice is fixed at the landing and kept in the state, while the message still names
        // only the surprise square itself.
        EXPECT_EQ(game.state().SurpriseEvent, c.event);
        g.CheckedTicks(14);
        EXPECT_EQ(g.shell.sounds, std::vector<int>{c.sound});
        // Applying the surprise clears both fields, so the next OK ends the turn and does not run
        // the event again.
        EXPECT_FALSE(game.state().SurprisePending);
        EXPECT_EQ(game.state().SurpriseEvent, 0);
        FinishEventMove(g);
        EXPECT_EQ(game.screen().messageLine, c.text);
        EXPECT_EQ(game.state().Positions, c.after);
        // Positions and sounds are compared again after this press to show that the surprise took
        // effect once.
        g.PressOk();
        EXPECT_EQ(game.state().CurrentPlayer, 1);
        EXPECT_EQ(game.state().Positions, c.after);
        EXPECT_EQ(g.shell.sounds, std::vector<int>{c.sound});
        EXPECT_EQ(game.screen().squares[10].caption, "何かが起こる");
        // The square keeps its own tag and not the drawn event's number, so it is still a surprise
        // square for the next piece.
        EXPECT_EQ(game.screen().squares[10].tag, "34");
        EXPECT_EQ(g.random.Remaining(), 0u);
        EXPECT_EQ(g.broken, "");
    }
}

}  // namespace
}  // namespace masu
