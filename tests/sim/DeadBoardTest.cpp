// Dead boards: deals on which no piece can ever reach the goal are told
// from games that are only long, by the board and never by the ticks.
#include "engine/Reachability.h"
#include "sim/Simulation.h"
#include "tests/sim/CommandRun.h"
#include "tests/sim/ReadJson.h"
#include "tests/support/GameProbe.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace masu::sim::test {
namespace {

// Event numbers the boards below are dealt with.
constexpr int kForwardFifteen = 1, kBlank = 7, kBackTwo = 9, kBackThree = 10, kBackFive = 12, kWarp = 22,
              kRedeal = 23, kToStart = 28, kRemoval = 31, kBlankTurn = 33, kSurprise = 34;

// A game of computer seats just begun, its squares then dealt by hand.
class HandDealtGame {
public:
    explicit HandDealtGame(int squares, std::uint64_t seed = 1)
        : random_(seed), shell_(GameSetup{2, squares, 1, false}), game(random_, shell_, silence_) {
        game.Load();
        game.ChooseGameMenu(GameMenu::New);
    }
    // Square k gets events[k], every other inner square `elsewhere`.
    void Deal(const std::map<int, int>& events, int elsewhere) {
        for (int k = 1; k < game.state().SquareCount; ++k) {
            const auto found = events.find(k);
            GameProbe(game).screen().squares[k].tag = std::to_string(found != events.end() ? found->second : elsewhere);
        }
    }

private:
    SeededRandom random_;
    SimulatedDialogs shell_;
    Silence silence_;

public:
    Game game;
};

TEST(DeadBoard, IsFoundFromTheBoardAndWherePiecesStand) {
    struct Case {
        const char* board;
        int squares;
        std::map<int, int> events;
        int elsewhere;
        std::vector<int> positions;
        bool canWin;
    };
    const Case cases[] = {
        {"every square sends the piece to the start", 30, {}, kToStart, {0, 0}, false},
        {"a blank square within reach leads only on to squares that send back", 30, {{3, kBlank}}, kToStart,
         {0, 0}, false},
        {"squares 1 to 7 send back, however playable the rest", 30,
         {{1, kToStart}, {2, kBackTwo}, {3, kBackThree}, {4, kBackFive}, {5, kToStart}, {6, kToStart}, {7, kToStart}},
         kBlank, {0, 0}, false},
        {"a piece standing near the goal can still roll onto it", 30, {}, kToStart, {0, 25}, true},
        {"a piece standing on the goal has to roll back off it", 30, {}, kToStart, {0, 30}, false},
        {"a seven passes six squares that send back", 30,
         {{1, kToStart}, {2, kToStart}, {3, kToStart}, {4, kToStart}, {5, kToStart}, {6, kToStart}}, kBlank,
         {0, 0}, true},
        {"fifteen squares forward lead only to squares that send back", 30, {{7, kForwardFifteen}}, kToStart,
         {0, 0}, false},
        {"a warp may land next to the goal", 30, {{7, kWarp}}, kToStart, {0, 0}, true},
        {"a new deal can always be won", 30, {{4, kRedeal}}, kToStart, {0, 0}, true},
        {"a surprise may deal again", 30, {{6, kSurprise}}, kToStart, {0, 0}, true},
        {"blank turns let the pieces past the squares that send back", 30, {{7, kBlankTurn}}, kToStart, {0, 0},
         true},
        {"removing a square may bring a blank square within reach", 20,
         {{1, kRemoval}, {2, kToStart}, {3, kToStart}, {4, kToStart}, {5, kToStart}, {6, kToStart}, {7, kToStart},
          {8, kToStart}},
         kBlank, {0, 0}, true},
        {"removing squares down to the shortest track changes nothing", 20, {{1, kRemoval}}, kToStart, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        HandDealtGame dealt(c.squares);
        dealt.Deal(c.events, c.elsewhere);
        GameProbe(dealt.game).state().Positions = c.positions;
        ASSERT_TRUE(PiecesAtRest(dealt.game));
        EXPECT_EQ(GoalReachable(dealt.game), c.canWin);
    }
}

TEST(DeadBoard, GameInMidMoveIsNeverCalledDead) {
    HandDealtGame dealt(30);
    dealt.Deal({}, kToStart);
    EXPECT_FALSE(GoalReachable(dealt.game));
    GameProbe(dealt.game).state().StepsLeft = 3;  // a roll being walked: where it ends is not known here
    EXPECT_FALSE(PiecesAtRest(dealt.game));
    EXPECT_TRUE(GoalReachable(dealt.game));
}

// Checks the board now and then, with the pieces at rest, in a game that is
// then won: every board on the way must be one that can be won.
class WinnableAllAlong final : public CallWatcher {
public:
    void BeginCall(long long tick) override { tick_ = tick; }
    void EndCall(const Game& game) override {
        if (tick_ < next_ || !PiecesAtRest(game)) return;
        ++checks;
        if (!GoalReachable(game)) calledDead.push_back(tick_);
        next_ = tick_ + 1500;
    }
    int checks = 0;
    std::vector<long long> calledDead;

private:
    long long tick_ = 0;
    long long next_ = 0;
};

TEST(DeadBoard, BoardsOfGamesThatAreWonAreNeverCalledDead) {
    int checks = 0;
    for (int squares : {15, 20, 25, 30}) {
        for (int difficulty = 0; difficulty < 3; ++difficulty) {
            SCOPED_TRACE(std::to_string(squares) + " squares, difficulty " + std::to_string(difficulty));
            SeededRandom random(GameSeed(40 + squares + difficulty, 0));
            WinnableAllAlong watch;
            const GameOutcome outcome = PlayGame(GameSetup{4, squares, difficulty, true}, random, nullptr, &watch);
            EXPECT_EQ(outcome.end, GameOutcome::End::Won);
            EXPECT_EQ(watch.calledDead, std::vector<long long>{});
            checks += watch.checks;
        }
    }
    EXPECT_GE(checks, 20);
}

TEST(DeadBoard, GamesOnDeadBoardsAreGivenUpAtTheFirstCheck) {
    struct Case {
        std::uint64_t runSeed, game;
        int difficulty;
    };
    // Dead deals found among 10^6 games of four players on 30 squares.
    for (const Case& c : {Case{1, 481540, 1}, Case{1, 879041, 1}, Case{1, 384204, 2}}) {
        SCOPED_TRACE(c.game);
        SeededRandom random(GameSeed(c.runSeed, c.game));
        const GameOutcome outcome = PlayGame(GameSetup{4, 30, c.difficulty, true}, random, nullptr);
        EXPECT_EQ(outcome.end, GameOutcome::End::DeadBoard);
        EXPECT_GE(outcome.ticks, kBoardCheckTicks);
        EXPECT_LT(outcome.ticks, kBoardCheckTicks + kSettleTicks);
    }
    // Won after 27,916,093 ticks, its pieces sent back from nearly every
    // square: long, but far from dead.
    SeededRandom random(GameSeed(1, 930462));
    SimulatedDialogs shell(GameSetup{4, 30, 2, true});
    Silence silence;
    Game slow(random, shell, silence);
    slow.Load();
    slow.ChooseGameMenu(GameMenu::New);
    EXPECT_TRUE(GoalReachable(slow));
}

TEST(DeadBoard, SimulationCountsThemApartAndSucceeds) {
    // Squares 1 to 7 of this deal all lead back to the start.
    const CommandRun json = RunCommand({"--simulate", "1", "--seed", "4099477250630054102", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.err, "");
    const Json results = ReadJson(json.out);
    EXPECT_EQ(results.at("dead_boards").size(), 1u);
    EXPECT_EQ(results.at("unfinished").size(), 0u);
    EXPECT_EQ(Sum(results.at("wins")), 0);

    const CommandRun summary = RunCommand({"--simulate", "1", "--seed", "4099477250630054102"});
    EXPECT_EQ(summary.status, 0);
    EXPECT_NE(summary.out.find("\nDead boards: 1 game given up, their boards leaving no roll or event that brings a "
                               "piece to the goal\n"),
              std::string::npos)
        << summary.out;
    EXPECT_EQ(summary.out.find("Unfinished"), std::string::npos) << summary.out;
}

}  // namespace
}  // namespace masu::sim::test
