// Games of computer seats played without a window: the setup goes through
// the setup port, the tick is called in a loop as fast as the machine allows,
// and what happens is counted through the game's observer.
#pragma once

#include "engine/Game.h"
#include "engine/GameState.h"
#include "engine/Ports.h"
#include "engine/Rules.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace masu::sim {

// What the setup dialog is filled with; the defaults are the dialog's own.
struct GameSetup {
    int players = kMaxPlayers;     // kMinPlayers..kMaxPlayers
    int squares = kLongestTrack;   // one of kTrackLengths
    int difficulty = 1;  // 0 easy, 1 normal, 2 hard
    bool shuffle = true;
};

// A game without a winner has its board checked every this many ticks (at
// the first moment its pieces are at rest): a dead board, on which no piece
// can reach the goal any more, ends it there. Most games take a few
// thousand ticks; the longest of 10^6 games of four players on 30 squares
// took 1,178,434.
inline constexpr long long kBoardCheckTicks = 1'000'000;
// A game on a board where a piece could still win is given up after this
// many ticks, as one that went wrong. Boards that send the pieces back from
// nearly everywhere can still take tens of millions of ticks to be won.
inline constexpr long long kTickLimit = 1'000'000'000;
// Ticks a game at the tick limit may take to bring its pieces to rest for
// the last check of its board; far more than any move takes.
inline constexpr long long kSettleTicks = 1'000;
// A game asked to stop looks at the request every this many ticks: a
// fraction of a millisecond, and too seldom to slow the game.
inline constexpr long long kStopCheckTicks = 1'024;
static_assert((kStopCheckTicks & (kStopCheckTicks - 1)) == 0, "a power of two, checked with a mask");

// The dialogs of a simulation: the setup is filled from a GameSetup with
// computer seats named プレーヤー1..4 and closed with OK; message boxes go
// nowhere.
class SimulatedDialogs final : public Dialogs {
public:
    explicit SimulatedDialogs(const GameSetup& setup) : setup_(setup) {}
    std::optional<SetupForm> RunSetupDialog(const SetupForm& last) override;
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void CloseMainWindow() override {}

private:
    GameSetup setup_;
};

// Told when a call into the game begins (the start is tick 0, each tick adds
// one) and when it has ended.
class CallWatcher {
public:
    virtual ~CallWatcher() = default;
    virtual void BeginCall(long long tick) = 0;
    virtual void EndCall(const Game& game) = 0;
};

struct GameOutcome {
    // TickLimit: given up on a board on which a piece could still win, so
    // something went wrong. DeadBoard: given up on a board no piece can win.
    // Stopped: broken off when asked, before its end.
    enum class End { Won, TickLimit, DeadBoard, DrawsRanOut, Stopped };
    End end = End::Won;
    long long ticks = 0;  // ticks after the start; for DrawsRanOut the tick that ran out
    int turns = 0;        // the game's turn number when it ended
};

// Plays one game from its start through the Game menu to its winner, or
// until its board is found dead, it reaches the tick limit or `stop` (when
// given) is no longer 0. The game shows its own texts when a watcher looks
// at it; without one it writes no words, which nobody could read.
GameOutcome PlayGame(const GameSetup& setup, RandomSource& random, GameObserver* observer,
                     CallWatcher* watcher = nullptr, long long tickLimit = kTickLimit,
                     const std::atomic<int>* stop = nullptr);

// The seed of game `game` of a run: a function of the run's seed and the
// game's number alone, so results do not depend on how games are shared out.
std::uint64_t GameSeed(std::uint64_t runSeed, std::uint64_t game);

// A seed from the clock and the system's random device, for a game nobody
// asked to play again.
std::uint64_t ClockSeed();

// Counts of what happened in one or more games.
struct Counts {
    std::array<long long, kMaxPlayers> wins{};
    std::array<long long, 8> rolls{};  // [1..7] the faces, [0] the step backwards
    std::array<long long, kEventCount> dealt{};
    std::array<long long, kEventCount> landed{};
    std::array<long long, kEventCount> applied{};
    std::array<long long, kEventCount> surprise{};
    long long landedGoal = 0;
    long long landedStart = 0;
    long long appliedGoal = 0;
    long long removedSquares = 0;
    long long blankTurns = 0;

    void Add(const Counts& other);
    bool operator==(const Counts&) const = default;
};

// Counts every event of the games it watches.
class CountingObserver final : public GameObserver {
public:
    explicit CountingObserver(Counts& counts) : counts_(counts) {}
    void OnDeal(const std::vector<int>& events) override;
    void OnRoll(int face, bool backward) override;
    void OnLand(int square, int n) override;
    void OnSurprise(int event) override;
    void OnApply(int n) override;
    void OnRemoved(int square) override;
    void OnBlankTurn() override;
    void OnWin(int player) override;

private:
    Counts& counts_;
};

struct RunOptions {
    GameSetup setup;
    long long games = 1;
    std::uint64_t seed = 0;
    int jobs = 1;
    // When set, the one game takes its draws from here instead of the seed.
    const std::vector<double>* draws = nullptr;
    // Called now and then from the calling thread while games run.
    std::function<void(long long gamesDone)> progress;
    // When set and no longer 0, the games being played are broken off and
    // left out of the figures, and no further game is begun.
    const std::atomic<int>* stop = nullptr;
};

struct RunResult {
    Counts counts;
    long long played = 0;    // games played to their end or given up
    long long finished = 0;  // games won
    std::vector<long long> turnHistogram;  // [t] = finished games that ended in turn t
    long long tickSum = 0;                 // over finished games
    long long tickMax = 0;
    std::vector<long long> unfinished;     // numbers of the games given up on a live board, ascending
    std::vector<long long> deadBoards;     // numbers of the games given up on a dead board, ascending
    bool drawsRanOut = false;
    long long drawsRanOutTick = 0;
    int jobs = 0;       // threads the games ran on
    std::string error;  // why the run broke off, or empty
};

// How many heaps (the main one and those of threads) `threads` threads may
// have, each with a stack of `stack` bytes, where a process that already
// uses `used` bytes of address space may have `limit` bytes: one for each
// thread and the main one where there is room, at least the main one.
int HeapsThatFit(std::uint64_t limit, std::uint64_t used, int threads, std::uint64_t stack);

// Plays games 0..games-1 on `jobs` threads, each game its own Game object;
// on fewer threads when no more can be made.
RunResult RunSimulation(const RunOptions& options);

}  // namespace masu::sim
