// The event catalogue, the dealing walk at every difficulty, the surprise
// table and the shuffle of the seats.
#include "engine/EventCatalogue.h"
#include "tests/core/RulesHold.h"
#include "engine/Board.h"

#include <gtest/gtest.h>

#include <set>

namespace masu {
namespace {

// What the catalogue is expected to hold, written out here instead of read from the engine, so
// that a change to a caption, weight or sound there shows up as a failure.
struct Entry {
    const char* caption;
    int weight[3];  // easy, normal, hard
    int sound;      // of the applied event
};

// The row index is the event number, so the order of the rows matters as much as their content. A
// weight of 0 means the event is not dealt at that difficulty; the rows that are 0 at all three
// come only through a surprise.
const Entry kCatalogue[kEventCount] = {
    {"もう一度サイコロをふる", {3, 3, 3}, 103},   {"十五マス進む", {1, 1, 1}, 101},
    {"五マス進む", {2, 1, 0}, 101},               {"四マス進む", {2, 2, 2}, 101},
    {"三マス進む", {3, 3, 3}, 101},               {"二マス進む", {4, 4, 4}, 101},
    {"一マス進む", {4, 4, 4}, 101},               {"", {6, 3, 0}, 103},
    {"一マス戻る", {4, 4, 4}, 102},               {"二マス戻る", {4, 4, 4}, 102},
    {"三マス戻る", {3, 3, 3}, 102},               {"四マス戻る", {2, 2, 2}, 102},
    {"五マス戻る", {0, 1, 2}, 102},               {"一回休み", {7, 7, 7}, 103},
    {"二回休み", {3, 3, 3}, 103},                 {"全員三マス進む", {2, 1, 0}, 101},
    {"誰かが三マス進む", {2, 1, 0}, 101},         {"誰かの所へ行く", {1, 2, 3}, 103},
    {"誰かの番になる", {1, 2, 3}, 103},           {"誰かを呼び寄せる", {1, 2, 3}, 103},
    {"誰かと位置入れ替え", {1, 2, 3}, 103},       {"全員ここに集合", {1, 2, 3}, 103},
    {"どこかへワープ", {1, 3, 5}, 103},           {"マス再配置", {0, 3, 6}, 103},
    {"誰かが三マス戻る", {1, 2, 3}, 102},         {"誰かが一回休み", {1, 2, 3}, 102},
    {"誰かがふりだしに戻る", {1, 2, 3}, 102},     {"全員三マス戻る", {0, 1, 2}, 102},
    {"ふりだしに戻る", {1, 4, 7}, 102},           {"全員どこかへワープ", {0, 2, 4}, 103},
    {"全員ふりだしに戻る", {0, 0, 0}, 102},       {"どこかのマスが消滅", {1, 2, 3}, 103},
    {"全員ゴール上に移動", {0, 0, 0}, 101},       {"一ターンの間全て空白マス", {1, 2, 3}, 103},
    {"何かが起こる", {1, 4, 7}, 103},
};
// The sum of each weight column. Change it together with the weights, because it is both the
// expected return value of BuildEventTable and the number of possible draws in a deal.
constexpr int kTotals[3] = {65, 84, 103};

// The event a walk of the catalogue ends on for r = 1..total.
int WalkTo(int r, int difficulty) {
    // Each weight is taken off r until nothing is left. On hard, r = 5 goes 5 - 3 = 2, 2 - 1 = 1,
    // 1 - 0 = 1, 1 - 2 = -1 and ends on event 3. A weight of 0 takes nothing off, so the walk
    // cannot end there.
    for (int e = 0; e < kEventCount; ++e) {
        r -= kCatalogue[e].weight[difficulty];
        if (r <= 0) return e;
    }
    // Reached only when r exceeds the total. The result is used as an index into kCatalogue, so
    // callers keep r within the total.
    return -1;
}

// r counts from 1, the index of a draw from 0.
double DrawForR(int r, int total) { return IndexDraw(r - 1, total); }

TEST(EventTable, HoldsEveryCaptionAndTheWeightsOfEachDifficulty) {
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE("difficulty " + std::to_string(d));
        // A new table for each difficulty, so that no entry left from the previous one can hide a
        // missing write.
        GameState table;
        table.Difficulty = d;
        EXPECT_EQ(BuildEventTable(table), kTotals[d]);
        for (int e = 0; e < kEventCount; ++e) {
            EXPECT_EQ(table.EventNames[e], kCatalogue[e].caption) << "event " << e;
            EXPECT_EQ(table.EventWeights[e], kCatalogue[e].weight[d]) << "event " << e;
        }
    }
}

TEST(EventTable, EachAppliedEventHasItsSoundAndTheGoalTheGoodOne) {
    for (int e = 0; e < kEventCount; ++e) {
        EXPECT_EQ(static_cast<int>(AppliedSound(e)), kCatalogue[e].sound) << "event " << e;
    }
    EXPECT_EQ(AppliedSound(kGoalEvent), Sound::Good);
    // Numbers outside the catalogue get the plain sound, among them the start square's event and
    // the first number past the last event; the goal's is the exception above.
    for (const int other : {-1, kEventCount, kStartEvent, 999}) EXPECT_EQ(AppliedSound(other), Sound::Plain) << other;
}

TEST(EventTable, IsBuiltForEasyWhenTheWindowLoads) {
    ScriptedGame g;
    // The two weights together single out easy: normal would give 3 and 3, hard 0 and 6.
    EXPECT_EQ(g.game.state().EventWeights[Number(Event::Blank)], 6);
    EXPECT_EQ(g.game.state().EventWeights[Number(Event::Redeal)], 0);
    EXPECT_EQ(g.game.state().EventNames[Number(Event::Surprise)], "何かが起こる");
    EXPECT_EQ(g.game.state().FramesPerStep, 8);
}

TEST(Deal, EveryDrawWalksTheWeightsToItsEventAndZeroWeightsNeverComeUp) {
    // The events with weight 0, by difficulty. 30 and 32 are in all three sets.
    const std::set<int> never[3] = {{12, 23, 27, 29, 30, 32}, {30, 32}, {2, 7, 15, 16, 30, 32}};
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE("difficulty " + std::to_string(d));
        ScriptedGame g;  // 30 squares: 29 inner squares a deal
        g.probe.state().Difficulty = d;
        std::set<int> dealt;
        // Enough deals are made to try every r once. On easy they start at 1, 30 and 59; the last
        // one covers 59 to 65 and then repeats 65 for its other 22 squares.
        for (int first = 1; first <= kTotals[d]; first += 29) {
            for (int i = 0; i < 29; ++i) g.random.Push(DrawForR(std::min(first + i, kTotals[d]), kTotals[d]));
            g.probe.DealSquareEvents();
            // A draw left over would shift every square of the next deal, so the test stops here.
            ASSERT_EQ(g.random.Remaining(), 0u) << "one draw per inner square";
            for (int i = 0; i < 29; ++i) {
                const int r = std::min(first + i, kTotals[d]);
                const int expected = WalkTo(r, d);
                const SquareLabel& square = g.game.screen().squares[1 + i];
                EXPECT_EQ(square.tag, std::to_string(expected)) << "r = " << r;
                EXPECT_EQ(square.caption, kCatalogue[expected].caption) << "r = " << r;
                dealt.insert(expected);
            }
        }
        // Compared both ways: an event must be missing exactly when it is in the set, so one that
        // should come up but doesn't fails too.
        for (int e = 0; e < kEventCount; ++e) EXPECT_EQ(dealt.count(e) == 0, never[d].count(e) == 1) << "event " << e;
    }
}

TEST(Deal, NamedDrawsEndOnTheirEvents) {
    struct Case {
        int difficulty, r, event;
    };
    // These sit on the edges of the weights. On easy r = 3 is the last for event 0 and r = 4 the
    // first for event 1; on hard r = 5 steps over event 2, whose weight is 0; each total ends on
    // the last event.
    const Case cases[] = {
        {0, 1, 0}, {0, 3, 0}, {0, 4, 1}, {0, 65, 34}, {1, 84, 34}, {2, 103, 34}, {2, 4, 1}, {2, 5, 3}, {2, 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("d = " + std::to_string(c.difficulty) + ", r = " + std::to_string(c.r));
        ScriptedGame g;
        SetSquareCount(g.probe.screen(), kShortestTrack);
        g.probe.state().Difficulty = c.difficulty;
        // The shortest track has 14 inner squares, all given the same draw, so any of them could
        // be checked.
        for (int i = 0; i < 14; ++i) g.random.Push(DrawForR(c.r, kTotals[c.difficulty]));
        g.probe.DealSquareEvents();
        EXPECT_EQ(g.game.screen().squares[7].tag, std::to_string(c.event));
    }
}

TEST(Deal, CaptionsStartAndGoalAndLeavesTheirTagsEmpty) {
    ScriptedGame g;
    SetSquareCount(g.probe.screen(), 20);
    g.probe.state().Difficulty = 2;
    // On hard the weights before event 23 add up to 62 and its own is 6, so r = 63 to 68 all end
    // on it.
    for (int i = 0; i < 19; ++i) g.random.Push(DrawForR(66, 103));  // event 23
    g.probe.DealSquareEvents();
    const auto& squares = g.game.screen().squares;
    EXPECT_EQ(squares[0].caption, "スタート");
    EXPECT_EQ(squares[0].tag, "");
    EXPECT_EQ(squares[20].caption, "ゴール");
    EXPECT_EQ(squares[20].tag, "");
    EXPECT_EQ(squares[20].fontSize, kBigSquareFontPt);
    EXPECT_TRUE(squares[20].bold);
    EXPECT_EQ(squares[19].tag, "23");
    EXPECT_EQ(squares[19].caption, "マス再配置");
    EXPECT_EQ(squares[1].back, kWhite) << "colours and places stay as they were";
    EXPECT_EQ(squares[20].left, 8);
}

TEST(Deal, AfterSquaresVanishedTheNewLastSquareIsTheGoal) {
    ScriptedGame g;
    g.StartDealt(Seats({true, true}, "20"), Event::Blank);
    g.probe.screen().squares.resize(18);  // two squares gone
    // The count must go with the labels: 18 labels are squares 0 to 17. As 17 is not one of the
    // four track lengths, the goal's caption and type must not depend on having one.
    g.probe.state().SquareCount = 17;
    for (int i = 0; i < 16; ++i) g.random.Push(DealDraw(Event::RestOnce, 1));
    g.probe.DealSquareEvents();
    const auto& squares = g.game.screen().squares;
    EXPECT_EQ(squares[17].caption, "ゴール");
    EXPECT_EQ(squares[17].fontSize, kBigSquareFontPt);
    EXPECT_TRUE(squares[17].bold);
    EXPECT_EQ(squares[16].caption, "一回休み");
    EXPECT_EQ(g.random.Remaining(), 0u);
}

TEST(Surprise, TheDrawPicksFromTheTableOfTen) {
    // Indexed by the draw, so the order counts: k = 5 gives event 30, which no deal can bring.
    const int table[10] = {15, 27, 26, 25, 29, 30, 23, 21, 32, 31};
    for (int k = 0; k < 10; ++k) {
        ScriptedGame g;
        g.random.Push(IndexDraw(k, 10));
        g.probe.PickSurpriseEvent();
        EXPECT_EQ(g.game.state().SurpriseEvent, table[k]) << "k = " << k;
        EXPECT_TRUE(g.game.state().SurprisePending);
    }
}

TEST(Shuffle, HundredSwapsOfTwoDrawsEachMoveKindsAndNamesTogether) {
    ScriptedGame g;
    GameState& s = g.probe.state();
    s.PlayerCount = 4;
    s.IsCom = {false, true, false, true};
    s.PlayerNames = {"a", "b", "c", "d"};
    s.Positions = {1, 2, 3, 4};
    s.Rests = {1, 0, 2, 0};
    // Seats 0 and 3 change places, then 1 and 2: a b c d becomes d b c a, then d c b a.
    g.random.Push({IndexDraw(0, 4), IndexDraw(3, 4), IndexDraw(1, 4), IndexDraw(2, 4)});
    // These rounds exchange a seat with itself. They change nothing but use up two draws each,
    // making 4 + 196 = 200.
    for (int i = 0; i < 98; ++i) g.random.Push({IndexDraw(i % 4, 4), IndexDraw(i % 4, 4)});
    g.probe.ShufflePlayers();
    EXPECT_EQ(g.random.Remaining(), 0u);
    EXPECT_EQ(s.PlayerNames, (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(s.IsCom, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(s.Positions, (std::vector<int>{1, 2, 3, 4})) << "positions stay with the seat";
    EXPECT_EQ(s.Rests, (std::array<int, kMaxPlayers>{1, 0, 2, 0}));

    ScriptedGame short_;
    short_.probe.state() = s;
    // One draw short of 200. The empty queue above shows that no fewer are used, the exception
    // here that 199 are not enough.
    for (int i = 0; i < 199; ++i) short_.random.Push(0.0);
    EXPECT_THROW(short_.probe.ShufflePlayers(), DrawsExhausted) << "it needs exactly 200 draws";
}

TEST(Shuffle, TwoSeatsEndAsTheyWereOrExchanged) {
    for (const int exchanges : {0, 1, 2, 7}) {
        SCOPED_TRACE(exchanges);
        ScriptedGame g;
        GameState& s = g.probe.state();
        s.PlayerCount = 2;
        s.IsCom = {true, false};
        s.PlayerNames = {"com", "man"};
        for (int round = 0; round < 100; ++round) {
            // The first rounds draw seats 1 and 0 and exchange them; the others draw the same seat
            // twice and change nothing.
            const bool swap = round < exchanges;
            g.random.Push({IndexDraw(swap ? 1 : round % 2, 2), IndexDraw(swap ? 0 : round % 2, 2)});
        }
        g.probe.ShufflePlayers();
        // Two exchanges cancel out, so only an odd number shows: 7 leaves the seats exchanged, 2
        // as they were.
        const bool exchanged = exchanges % 2 == 1;
        EXPECT_EQ(s.PlayerNames[0], exchanged ? "man" : "com");
        EXPECT_EQ(s.IsCom[0], !exchanged);
        EXPECT_EQ(s.IsCom[1], exchanged);
    }
}

TEST(Shuffle, HappensAtTheStartBeforeThePanelsAreLabelled) {
    ScriptedGame g;
    // The draws are queued in the order the start takes them: 200 for the shuffle, 29 for the
    // inner squares, one for the face of the die. This first pair exchanges the two seats, and the
    // 99 pairs after it change nothing.
    g.random.Push({IndexDraw(0, 2), IndexDraw(1, 2)});
    for (int i = 0; i < 99; ++i) g.random.Push({0.0, 0.0});
    for (int i = 0; i < 29; ++i) g.random.Push(DealDraw(Event::Blank, 1));
    g.random.Push(FaceDraw(3));
    g.Start(Seats({true, false}));
    EXPECT_EQ(g.random.Remaining(), 0u);
    EXPECT_EQ(g.game.state().PlayerNames, (std::vector<std::string>{"プレーヤー2", "プレーヤー1"}));
    EXPECT_EQ(g.game.state().IsCom, (std::vector<bool>{false, true}));
    // Seat 0 began as the computer. Both its panel and the turn message must show the human who
    // was shuffled into it, which fails if the labels are written before the shuffle.
    EXPECT_EQ(g.game.screen().panels[0].caption, "MAN プレーヤー2" + std::string(kLineBreak) + "位置: 0  休: 0");
    EXPECT_EQ(g.game.screen().messageLine, "プレーヤー2さんの番です。" + std::string(kLineBreak) + "サイコロをふって下さい。");
    EXPECT_EQ(g.game.screen().die.face, 3);
}

}  // namespace
}  // namespace masu
