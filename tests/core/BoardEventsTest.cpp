// Events that change the board: a square vanishes, the squares are dealt
// anew, and the blank turn in which every square reads as blank.
#include "engine/Game.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/TrackPlaces.h"
#include "engine/Board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace masu {
namespace {

constexpr const char* kFloorText = "マスを消滅させようとしましたがこれ以上減らせませんでした。";
constexpr const char* kBlankLanding = "空白マスに止まりました。";

// A game of human seats named プレーヤー1.. on a track of blank squares.
void StartBlank(ScriptedGame& g, const std::string& way, int players) {
    g.StartDealt(
        [way, players](SetupForm& form) {
            form.way = way;
            form.playerCount = std::to_string(players);
            form.shuffle = false;
        },
        Event::Blank);
    g.Check("start");
}

// What a square looks like, without its colour.
struct Look {
    std::string caption, tag;
    double fontSize;
    bool bold;
    int left, top, width, height;
    friend bool operator==(const Look&, const Look&) = default;
};

Look LookOf(const SquareLabel& square) {
    return {square.caption, square.tag,  square.fontSize, square.bold,
            square.left,    square.top, square.width,    square.height};
}

std::ostream& operator<<(std::ostream& out, const Look& look) {
    return out << "'" << look.caption << "' tag '" << look.tag << "' " << look.fontSize << (look.bold ? " bold " : " ")
               << look.left << "," << look.top << " " << look.width << "x" << look.height;
}

std::vector<Look> Track(const Game& game) {
    std::vector<Look> looks;
    for (const SquareLabel& square : game.screen().squares) looks.push_back(LookOf(square));
    return looks;
}

// ---------------------------------------------------------------------------
// Square removal.

TEST(SquareRemoval, ThirtySquaresShrinkOneByOneToFifteenAndTheSixteenthIsRefused) {
    ScriptedGame g;
    Game& game = g.game;
    const GameProbe& probe = g.probe;
    StartBlank(g, "30", 2);
    // Seat 0 stands on square 1, where every removal comes from; seat 1 on
    // the goal. The other squares carry distinct events to follow the copies.
    g.Seat(0, {1, 30});
    for (int k = 2; k < 30; ++k) LayEvent(game, k, static_cast<Event>(k - 1));
    // The squares that vanish, one per removal; the square before the goal
    // among them three times.
    const std::vector<int> vanishing{29, 2, 15, 26, 10, 5, 20, 2, 3, 12, 8, 18, 14, 6, 9};
    const PieceImage onGoal = game.screen().pieces[1];
    for (const int v : vanishing) {
        const int count = game.state().SquareCount;
        SCOPED_TRACE("square " + std::to_string(v) + " of " + std::to_string(count));
        ASSERT_LT(v, count);
        LayEvent(game, 1, Event::SquareVanishes);
        probe.screen().squares[3].back = PlayerColor(1, false);  // a stray colour the removal clears
        const std::vector<Look> before = Track(game);
        g.ArmApply();
        g.random.Push(IndexDraw(v - 1, count - 1));
        g.PressOk();

        EXPECT_EQ(game.screen().messageLine, std::to_string(v) + "マス目が消滅しました。");
        EXPECT_EQ(game.state().OkAction, AfterOk::EndTurn);
        EXPECT_FALSE(game.state().EventMoving);
        ASSERT_EQ(game.state().SquareCount, count - 1);
        ASSERT_EQ(game.screen().squares.size(), static_cast<std::size_t>(count));
        const std::vector<Look> after = Track(game);
        for (int k = 0; k < v; ++k) EXPECT_EQ(after[k], before[k]) << "square " << k;
        for (int k = v; k < count; ++k) EXPECT_EQ(after[k], before[k + 1]) << "square " << k;
        // The gap stays on screen: no square stands where the vanished one did.
        for (const Look& look : after) {
            EXPECT_FALSE(look.left == before[v].left && look.top == before[v].top) << look;
        }
        const Look& goal = after.back();
        EXPECT_EQ(goal.caption, "ゴール");
        EXPECT_EQ(goal.tag, "");
        EXPECT_EQ(goal.fontSize, 12.0);
        EXPECT_TRUE(goal.bold);
        EXPECT_EQ(goal.width, 64);
        EXPECT_EQ(goal.height, 64);
        EXPECT_EQ(goal.left, before.back().left);
        EXPECT_EQ(goal.top, before.back().top);
        // Every square white but the one under the human to move.
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(game.screen().squares[k].back, k == 1 ? PlayerColor(0, false) : kWhite) << "square " << k;
        }
        // The piece on the goal is renumbered onto the new goal and stays put.
        EXPECT_EQ(game.state().Positions, (std::vector<int>{1, count - 1}));
        EXPECT_EQ(game.screen().pieces[1].left, onGoal.left);
        EXPECT_EQ(game.screen().pieces[1].top, onGoal.top);

        g.PressOk();  // the turn passes to seat 1; give it back to seat 0
        g.Seat(0, {});
    }

    // Fifteen squares are the least: nothing changes, not even the colours.
    ASSERT_EQ(game.state().SquareCount, 15);
    LayEvent(game, 1, Event::SquareVanishes);
    probe.screen().squares[3].back = PlayerColor(1, false);
    const std::vector<Look> before = Track(game);
    g.ArmApply();
    g.shell.sounds.clear();
    g.PressOk();
    EXPECT_EQ(game.screen().messageLine, kFloorText);
    EXPECT_EQ(g.shell.sounds, std::vector<int>{103});
    EXPECT_EQ(game.state().SquareCount, 15);
    EXPECT_EQ(Track(game), before);
    EXPECT_EQ(game.screen().squares[3].back, PlayerColor(1, false));
    EXPECT_EQ(game.state().OkAction, AfterOk::EndTurn);
    g.PressOk();
    EXPECT_EQ(game.state().CurrentPlayer, 1);
    EXPECT_EQ(g.random.Remaining(), 0u);

    // The next game under the same conditions has the whole track again,
    // exactly as designed.
    game.ChooseGameMenu(GameMenu::Stop);
    g.Check("stopped");
    g.shell.QueueDialog({true, nullptr});
    for (int k = 1; k < 30; ++k) g.random.Push(DealDraw(Event::Blank, 1));
    g.random.Push(FaceDraw(1));
    game.ChooseGameMenu(GameMenu::SameConditions);
    g.Check("next game");
    ASSERT_TRUE(game.Playing());
    ASSERT_EQ(game.state().SquareCount, 30);
    ASSERT_EQ(game.screen().squares.size(), 31u);
    for (int k = 0; k <= 30; ++k) {
        const SquareLabel& square = game.screen().squares[k];
        const SquarePlace place = ExpectedSquare(30, k);
        const bool large = k == 0 || k == 30;
        EXPECT_EQ(square.left, place.left) << "square " << k;
        EXPECT_EQ(square.top, place.top) << "square " << k;
        EXPECT_EQ(square.width, place.size) << "square " << k;
        EXPECT_EQ(square.height, place.size) << "square " << k;
        EXPECT_EQ(square.fontSize, large ? 12.0 : 8.25) << "square " << k;
        EXPECT_EQ(square.bold, large) << "square " << k;
        EXPECT_EQ(square.caption, k == 0 ? "スタート" : k == 30 ? "ゴール" : "") << "square " << k;
        EXPECT_EQ(square.tag, k == 0 || k == 30 ? "" : "7") << "square " << k;
    }
    EXPECT_EQ(g.broken, "");
}

TEST(SquareRemoval, APieceOnTheVanishingSquareGlidesBackOneSquareBeforeTheText) {
    struct GlideCase {
        int v;
        std::vector<int> before, after;
        bool computer = false;  // a computer's square is never lit
    };
    const std::vector<GlideCase> cases{
        {10, {10, 20}, {9, 19}},        // the mover's own square
        {1, {1, 1}, {0, 0}},            // both back onto the start
        {29, {29, 30}, {28, 29}},       // the square before the goal
        {10, {10, 20}, {9, 19}, true},
    };
    for (const GlideCase& c : cases) {
        SCOPED_TRACE("square " + std::to_string(c.v));
        ScriptedGame g;
        Game& game = g.game;
        const GameProbe& probe = g.probe;
        StartBlank(g, "30", 2);
        probe.state().IsCom[0] = c.computer;
        g.Seat(0, c.before);
        LayEvent(game, c.before[0], Event::SquareVanishes);
        g.ArmApply();
        const std::string landing = game.screen().messageLine.text;
        g.random.Push(IndexDraw(c.v - 1, 29));
        g.PressOk();
        EXPECT_EQ(game.state().Positions, c.after);
        EXPECT_TRUE(game.state().EventMoving);
        g.CheckedTicks(7);
        EXPECT_EQ(game.screen().messageLine, landing);
        g.CheckedTicks(1);
        EXPECT_FALSE(game.state().EventMoving);
        EXPECT_EQ(game.screen().messageLine, std::to_string(c.v) + "マス目が消滅しました。");
        EXPECT_EQ(game.state().OkAction, AfterOk::EndTurn);
        for (int i = 0; i < 2; ++i) {
            if (c.before[i] != c.v) continue;
            const auto anchor = SquareAnchor(game.screen(), i, c.after[i]);
            EXPECT_NEAR(game.screen().pieces[i].left, anchor->x, 4) << "seat " << i;
            EXPECT_NEAR(game.screen().pieces[i].top, anchor->y, 4) << "seat " << i;
        }
        for (int k = 0; k <= game.state().SquareCount; ++k) {
            const bool lit = k == c.after[0] && !c.computer;
            EXPECT_EQ(game.screen().squares[k].back, lit ? PlayerColor(0, false) : kWhite) << k;
        }
        EXPECT_EQ(g.broken, "");
    }
}

// ---------------------------------------------------------------------------
// Redeal.

TEST(Redeal, SquaresShowNewEventsWhilePiecesStayAndTheNewSquareDoesNothingYet) {
    ScriptedGame g;
    Game& game = g.game;
    StartBlank(g, "30", 2);
    g.Seat(0, {5, 12});
    LayEvent(game, 5, Event::Redeal);
    g.ArmApply();
    const auto pieces = game.screen().pieces;
    // Every event that can lie on a square at this difficulty, in turn.
    std::vector<int> dealt;
    for (int k = 1; k < 30; ++k) {
        int e = (k * 7) % kEventCount;
        // Those that only a surprise brings are never dealt.
        while (e == Number(Event::AllToStart) || e == Number(Event::AllToGoal)) e = (e + 1) % kEventCount;
        dealt.push_back(e);
        g.random.Push(DealDraw(static_cast<Event>(e), 1));
    }
    g.shell.sounds.clear();
    g.PressOk();
    EXPECT_EQ(game.screen().messageLine, "マスが再配置されました。");
    EXPECT_EQ(g.shell.sounds, std::vector<int>{103});
    EXPECT_EQ(game.state().OkAction, AfterOk::EndTurn);
    EXPECT_FALSE(game.state().EventMoving);
    EXPECT_EQ(game.screen().squares[0].caption, "スタート");
    EXPECT_EQ(game.screen().squares[30].caption, "ゴール");
    EXPECT_EQ(game.screen().squares[30].tag, "");
    for (int k = 1; k < 30; ++k) {
        EXPECT_EQ(game.screen().squares[k].tag, std::to_string(dealt[k - 1])) << "square " << k;
        EXPECT_EQ(game.screen().squares[k].caption, game.state().EventNames[dealt[k - 1]]) << "square " << k;
        EXPECT_EQ(game.screen().squares[k].back, k == 5 ? PlayerColor(0, false) : kWhite) << "square " << k;
    }
    EXPECT_EQ(game.state().Positions, (std::vector<int>{5, 12}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(game.screen().pieces[i].left, pieces[i].left);
        EXPECT_EQ(game.screen().pieces[i].top, pieces[i].top);
    }
    // Square 5 now holds another event, which this OK does not apply.
    g.PressOk();
    EXPECT_EQ(game.state().CurrentPlayer, 1);
    EXPECT_EQ(game.state().Positions, (std::vector<int>{5, 12}));
    EXPECT_EQ(g.shell.sounds, std::vector<int>{103});
    EXPECT_EQ(g.random.Remaining(), 0u);
    EXPECT_EQ(g.broken, "");
}

// ---------------------------------------------------------------------------
// Blank turn.

// Captions as the board shows them outside a blank turn.
void ExpectCaptionsFromTags(const Game& game) {
    const auto& squares = game.screen().squares;
    EXPECT_EQ(squares[0].caption, "スタート");
    for (int k = 1; k < game.state().SquareCount; ++k) {
        EXPECT_EQ(squares[k].caption, game.state().EventNames[ParseEventTag(squares[k].tag)]) << "square " << k;
    }
    EXPECT_EQ(squares[game.state().SquareCount].caption, "ゴール");
}

void ExpectBlankBoard(const Game& game, const std::vector<std::string>& tags) {
    const auto& squares = game.screen().squares;
    EXPECT_TRUE(game.state().BlankTurn);
    EXPECT_EQ(squares[0].caption, "スタート");
    for (int k = 1; k <= game.state().SquareCount; ++k) {
        EXPECT_EQ(squares[k].caption, "") << "square " << k;
        EXPECT_EQ(squares[k].tag, tags[k]) << "square " << k;
    }
}

TEST(BlankTurn, LastsOneTurnOfEverySeatAndLiftsAfterTheTriggeringPlayersNextTurn) {
    struct BlankCase {
        int players, trigger, resting;  // resting: a seat with one rest left, or -1
        std::vector<int> seatsPlayed;   // turns on the blank board, in order
    };
    const std::vector<BlankCase> cases{
        {2, 0, -1, {1, 0}},
        {2, 1, -1, {0, 1}},
        {4, 1, 2, {2, 3, 0, 1}},
        {4, 3, 0, {0, 1, 2, 3}},
    };
    for (const BlankCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, seat " + std::to_string(c.trigger) + " triggers");
        ScriptedGame g;
        Game& game = g.game;
        const GameProbe& probe = g.probe;
        StartBlank(g, "15", c.players);
        // Real events on the squares the pieces will stop on.
        for (int k = 1; k < 15; ++k) LayEvent(game, k,
                                           std::vector<Event>{Event::RestOnce, Event::Forward15, Event::Blank,
                                                              Event::RollAgain, Event::RestTwice, Event::Back1,
                                                              Event::Warp}[k % 7]);
        std::vector<int> positions{1, 2, 3, 4};
        positions.resize(c.players);
        g.Seat(c.trigger, positions);
        if (c.resting >= 0) {
            probe.state().Rests[c.resting] = 1;
            probe.screen().restMarkers[c.resting].visible = true;
        }
        LayEvent(game, positions[c.trigger], Event::BlankTurn);
        std::vector<std::string> tags;
        for (const auto& square : game.screen().squares) tags.push_back(square.tag);
        g.ArmApply();
        g.shell.sounds.clear();
        g.PressOk();
        EXPECT_EQ(game.screen().messageLine, "一ターンの間すべて空白マスになります。");
        EXPECT_EQ(g.shell.sounds, std::vector<int>{103});
        EXPECT_EQ(game.state().BlankTurnOwner, -1);
        ExpectBlankBoard(game, tags);
        g.PressOk();
        EXPECT_EQ(game.state().BlankTurnOwner, c.trigger);

        for (std::size_t turn = 0; turn < c.seatsPlayed.size(); ++turn) {
            const int seat = c.seatsPlayed[turn];
            SCOPED_TRACE("blank turn of seat " + std::to_string(seat));
            ASSERT_EQ(game.state().CurrentPlayer, seat);
            ExpectBlankBoard(game, tags);
            const bool last = turn + 1 == c.seatsPlayed.size();
            if (seat == c.resting) {
                EXPECT_TRUE(game.screen().dieButton.enabled);  // a resting human's OK
            } else {
                // The triggering player's last blank turn stops exactly on the goal.
                if (last) PutPiece(game, seat, 13);
                g.shell.sounds.clear();
                g.Walk(last ? 2 : 1);
                EXPECT_EQ(game.screen().messageLine, kBlankLanding);
                EXPECT_EQ(g.shell.sounds, std::vector<int>{103});
                EXPECT_EQ(game.state().OkAction, AfterOk::EndTurn);
                EXPECT_EQ(game.state().Rests[seat], 0);
            }
            g.PressOk();
            EXPECT_TRUE(game.Playing());
            EXPECT_EQ(game.state().BlankTurn, !last);
        }
        ExpectCaptionsFromTags(game);
        EXPECT_EQ(game.state().CurrentPlayer, (c.trigger + 1) % c.players);
        EXPECT_EQ(g.random.Remaining(), 0u);
        EXPECT_EQ(g.broken, "");
    }
}

}  // namespace
}  // namespace masu
