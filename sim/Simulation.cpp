#include "sim/Simulation.h"

#include "engine/Reachability.h"
#include "engine/SetupForm.h"
#include "sim/DrawsFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace masu::sim {

std::optional<SetupForm> SimulatedDialogs::RunSetupDialog(const SetupForm& last) {
    SetupForm form = last;
    form.way = std::to_string(setup_.squares);
    form.playerCount = std::to_string(setup_.players);
    const auto& difficulties = SetupForm::DifficultyEntries();
    form.difficulty = difficulties[std::clamp<int>(setup_.difficulty, 0, difficulties.size() - 1)];
    form.shuffle = setup_.shuffle;
    form.com.fill(true);
    for (int i = 0; i < kMaxPlayers; ++i) form.names[i] = "プレーヤー" + std::to_string(i + 1);
    return form;
}

namespace {

// The words of a game nobody reads: every text empty. Only the rules' own
// values (tags, positions, rests) decide what happens, so the game plays
// the same, and saves writing sentences into captions no one looks at.
class NoTexts final : public Texts {
public:
    std::string Translate(std::string_view, std::string_view) const override { return {}; }
};

}  // namespace

GameOutcome PlayGame(const GameSetup& setup, RandomSource& random, GameObserver* observer,
                     CallWatcher* watcher, long long tickLimit, const std::atomic<int>* stop) {
    SimulatedDialogs dialogs(setup);
    Silence silence;
    // Only a watcher sees the screen; the observer is told values alone.
    static const NoTexts unread;
    Game game(random, dialogs, silence, watcher ? OwnTexts() : unread);
    game.Load();
    game.SetObserver(observer);
    GameOutcome outcome;
    try {
        if (watcher) watcher->BeginCall(0);
        game.ChooseGameMenu(GameMenu::New);
        if (watcher) watcher->EndCall(game);
        long long nextCheck = std::min(kBoardCheckTicks, tickLimit);
        while (game.Playing()) {
            // Only this thread's view of the flag matters, and only soon.
            if ((outcome.ticks & (kStopCheckTicks - 1)) == 0 && stop && stop->load(std::memory_order_relaxed) != 0) {
                outcome.end = GameOutcome::End::Stopped;
                break;
            }
            if (outcome.ticks >= nextCheck) {
                // The board is checked with every piece on its square.
                if (PiecesAtRest(game)) {
                    if (!GoalReachable(game)) {
                        outcome.end = GameOutcome::End::DeadBoard;
                        break;
                    }
                    if (outcome.ticks >= tickLimit) {
                        outcome.end = GameOutcome::End::TickLimit;
                        break;
                    }
                    nextCheck = std::min(outcome.ticks + kBoardCheckTicks, tickLimit);
                } else if (outcome.ticks >= tickLimit + kSettleTicks) {
                    outcome.end = GameOutcome::End::TickLimit;
                    break;
                }
            }
            ++outcome.ticks;
            if (watcher) watcher->BeginCall(outcome.ticks);
            game.Tick();
            if (watcher) watcher->EndCall(game);
        }
    } catch (const DrawsExhausted&) {
        outcome.end = GameOutcome::End::DrawsRanOut;
    }
    outcome.turns = game.state().TurnNumber;
    return outcome;
}

namespace {

template <std::size_t N>
void AddAll(std::array<long long, N>& to, const std::array<long long, N>& from) {
    for (std::size_t i = 0; i < N; ++i) to[i] += from[i];
}

// A count array's slot for an event number, or nullptr outside the catalogue.
long long* EventSlot(std::array<long long, kEventCount>& counts, int n) {
    return n >= 0 && n < kEventCount ? &counts[n] : nullptr;
}

}  // namespace

std::uint64_t GameSeed(std::uint64_t runSeed, std::uint64_t game) {
    return SplitMix64(SplitMix64(runSeed) ^ game);
}

std::uint64_t ClockSeed() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32);
}

void Counts::Add(const Counts& other) {
    AddAll(wins, other.wins);
    AddAll(rolls, other.rolls);
    AddAll(dealt, other.dealt);
    AddAll(landed, other.landed);
    AddAll(applied, other.applied);
    AddAll(surprise, other.surprise);
    landedGoal += other.landedGoal;
    landedStart += other.landedStart;
    appliedGoal += other.appliedGoal;
    removedSquares += other.removedSquares;
    blankTurns += other.blankTurns;
}

void CountingObserver::OnDeal(const std::vector<int>& events) {
    for (const int e : events) {
        if (long long* slot = EventSlot(counts_.dealt, e)) ++*slot;
    }
}

void CountingObserver::OnRoll(int face, bool backward) {
    if (backward) {
        ++counts_.rolls[0];
    } else if (face >= 1 && face <= 7) {
        ++counts_.rolls[face];
    }
}

void CountingObserver::OnLand(int /*square*/, int n) {
    if (long long* slot = EventSlot(counts_.landed, n)) {
        ++*slot;
    } else if (n == kGoalEvent) {
        ++counts_.landedGoal;
    } else if (n == kStartEvent) {
        ++counts_.landedStart;
    }
}

void CountingObserver::OnSurprise(int event) {
    if (long long* slot = EventSlot(counts_.surprise, event)) ++*slot;
}

void CountingObserver::OnApply(int n) {
    if (long long* slot = EventSlot(counts_.applied, n)) {
        ++*slot;
    } else if (n == kGoalEvent) {
        ++counts_.appliedGoal;
    }
}

void CountingObserver::OnRemoved(int /*square*/) { ++counts_.removedSquares; }

void CountingObserver::OnBlankTurn() { ++counts_.blankTurns; }

void CountingObserver::OnWin(int player) {
    if (player >= 0 && player < kMaxPlayers) ++counts_.wins[player];
}

namespace {

void Merge(RunResult& to, const RunResult& from) {
    to.counts.Add(from.counts);
    to.finished += from.finished;
    if (to.turnHistogram.size() < from.turnHistogram.size()) to.turnHistogram.resize(from.turnHistogram.size());
    for (std::size_t t = 0; t < from.turnHistogram.size(); ++t) to.turnHistogram[t] += from.turnHistogram[t];
    to.tickSum += from.tickSum;
    to.tickMax = std::max(to.tickMax, from.tickMax);
    to.unfinished.insert(to.unfinished.end(), from.unfinished.begin(), from.unfinished.end());
    to.deadBoards.insert(to.deadBoards.end(), from.deadBoards.begin(), from.deadBoards.end());
    to.played += from.played;
    if (from.drawsRanOut) {
        to.drawsRanOut = true;
        to.drawsRanOutTick = from.drawsRanOutTick;
    }
    if (to.error.empty()) to.error = from.error;
}

// Plays one game of the run and adds what it did to `result`; a game
// broken off adds nothing.
void PlayRunGame(const RunOptions& options, long long index, RunResult& result) {
    Counts counts;
    CountingObserver counter(counts);
    GameOutcome outcome;
    if (options.draws) {
        DrawsInOrder random(*options.draws);
        outcome = PlayGame(options.setup, random, &counter, nullptr, kTickLimit, options.stop);
    } else {
        SeededRandom random(GameSeed(options.seed, static_cast<std::uint64_t>(index)));
        outcome = PlayGame(options.setup, random, &counter, nullptr, kTickLimit, options.stop);
    }
    if (outcome.end == GameOutcome::End::Stopped) return;
    result.counts.Add(counts);
    ++result.played;
    switch (outcome.end) {
    case GameOutcome::End::Won:
        ++result.finished;
        if (result.turnHistogram.size() <= static_cast<std::size_t>(outcome.turns)) {
            result.turnHistogram.resize(outcome.turns + 1);
        }
        ++result.turnHistogram[outcome.turns];
        result.tickSum += outcome.ticks;
        result.tickMax = std::max(result.tickMax, outcome.ticks);
        break;
    case GameOutcome::End::TickLimit:
        result.unfinished.push_back(index);
        break;
    case GameOutcome::End::DeadBoard:
        result.deadBoards.push_back(index);
        break;
    case GameOutcome::End::DrawsRanOut:
        result.drawsRanOut = true;
        result.drawsRanOutTick = outcome.ticks;
        break;
    case GameOutcome::End::Stopped:
        break;
    }
}

}  // namespace

int HeapsThatFit(std::uint64_t limit, std::uint64_t used, int threads, std::uint64_t stack) {
    // A heap reserves 64 MB, mapping twice that for a moment to align it;
    // as much again is left for what the games and the stacks' guards use.
    constexpr std::uint64_t kHeapRoom = std::uint64_t{256} << 20;
    const std::uint64_t taken = used + static_cast<std::uint64_t>(threads) * stack;
    const std::uint64_t room = limit > taken ? limit - taken : 0;
    return static_cast<int>(std::clamp<std::uint64_t>(1 + room / kHeapRoom, 1, static_cast<std::uint64_t>(threads) + 1));
}

namespace {

// Each thread's first allocation gives it a heap of its own, outside the
// program's main heap. Under a limit on address space (ulimit -v, common
// on shared servers) a thread that finds no room for one maps each of its
// allocations on its own after failing to make the heap again, a hundred
// times slower; so the threads get only the heaps that fit and share them.
void FitHeapsToTheAddressSpace(int threads) {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const long pageSize = sysconf(_SC_PAGESIZE);
    std::size_t stack = 8 << 20;
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    }
    mallopt(M_ARENA_MAX, HeapsThatFit(limit.rlim_cur, pages * static_cast<std::uint64_t>(std::max(pageSize, 1L)),
                                      threads, stack));
}

}  // namespace

RunResult RunSimulation(const RunOptions& options) {
    const long long games = options.draws ? 1 : options.games;
    // More threads than the cores this process may run on would only wait
    // for each other, and each costs its stack and its own heap.
    const long long cores = std::max(1u, std::thread::hardware_concurrency());
    const long long usable = [&] {
        cpu_set_t set;
        return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : cores;
    }();
    const int jobs = static_cast<int>(std::clamp<long long>(options.draws ? 1 : std::min<long long>(options.jobs, usable), 1, games));
    // Games are handed out in small batches; each thread counts on its own
    // and the counts are merged in thread order at the end.
    constexpr long long kBatch = 16;
    std::atomic<long long> next{0};
    std::atomic<long long> done{0};
    std::atomic<int> failed{0};
    const auto stopped = [&] { return failed.load() != 0 || (options.stop && options.stop->load() != 0); };
    std::mutex mutex;
    std::condition_variable allDone;
    int running = 0;
    std::vector<RunResult> results(jobs);
    // Threads start playing together once all are made; those beyond the
    // number allowed end at once.
    bool go = false;
    int allowed = jobs;
    std::condition_variable started;
    const auto work = [&](int j) {
        {
            std::unique_lock lock(mutex);
            started.wait(lock, [&] { return go; });
            if (j >= allowed) return;
        }
        RunResult mine;  // on this thread's own stack, away from the others' counts
        try {
            while (!stopped()) {
                const long long first = next.fetch_add(kBatch);
                if (first >= games) break;
                const long long last = std::min(games, first + kBatch);
                for (long long i = first; i < last && !stopped(); ++i) {
                    PlayRunGame(options, i, mine);
                    ++done;
                }
            }
        } catch (const std::exception& error) {
            mine.error = error.what();
            failed = 1;
        }
        const std::lock_guard lock(mutex);
        results[j] = std::move(mine);
        if (--running == 0) allDone.notify_all();
    };
    FitHeapsToTheAddressSpace(jobs);
    std::vector<std::thread> threads;
    {
        // Threads that cannot be made (a limit on threads or memory) are
        // done without; with none at all this thread plays the games. Where
        // the limit was met, the threads made have used up the room the
        // games need, so only half of them play and the rest end at once.
        const std::lock_guard lock(mutex);
        threads.reserve(jobs);
        for (int j = 0; j < jobs; ++j) {
            try {
                threads.emplace_back(work, j);
            } catch (const std::system_error&) {
                allowed = j / 2;
                break;
            } catch (const std::bad_alloc&) {  // no room for the thread's start
                allowed = j / 2;
                break;
            }
        }
        running = std::max(1, std::min<int>(allowed, static_cast<int>(threads.size())));
        go = true;
    }
    started.notify_all();
    for (std::size_t j = static_cast<std::size_t>(std::max(allowed, 0)); j < threads.size(); ++j) threads[j].join();
    if (allowed == 0 || threads.empty()) {
        allowed = 1;
        work(0);
    }
    {
        std::unique_lock lock(mutex);
        while (!allDone.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
            if (options.progress) {
                lock.unlock();
                options.progress(done.load());
                lock.lock();
            }
        }
    }
    for (std::thread& thread : threads)
        if (thread.joinable()) thread.join();

    RunResult total;
    for (const RunResult& result : results) Merge(total, result);
    std::sort(total.unfinished.begin(), total.unfinished.end());
    std::sort(total.deadBoards.begin(), total.deadBoards.end());
    total.jobs = std::max(1, std::min<int>(allowed, static_cast<int>(threads.size())));
    return total;
}

}  // namespace masu::sim
