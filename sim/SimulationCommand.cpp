#include "sim/SimulationCommand.h"

#include "text/Utf8.h"
#include "sim/DrawsFile.h"
#include "sim/GameLog.h"
#include "sim/Output.h"
#include "sim/Simulation.h"
#include "sim/SimulationOptions.h"
#include "sim/SimulationReport.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>

namespace masu::sim {

namespace {

constexpr const char* kProgram = "masumeguri: ";

std::string DrawsRanOutText(const CommandOptions& options, std::size_t draws, long long tick) {
    return std::string(kProgram) + "the draws file '" + text::Shown(*options.drawsPath) + "' ran out at tick " +
           std::to_string(tick) + ", after all its " + std::to_string(draws) + " draws\n";
}

// The signal that asked a run to stop, set by the handler below.
std::atomic<int> interruption{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void AskToStop(int signal) { interruption = signal; }

// While it lives, SIGINT, SIGTERM and SIGHUP (a closed terminal or ssh
// session) ask the run to stop instead of ending the program, unless they
// were ignored when it started (as under nohup).
class InterruptsStopTheRun {
public:
    InterruptsStopTheRun() {
        interruption = 0;
        struct sigaction action = {};
        action.sa_handler = AskToStop;
        // A write the signal lands in goes on: the output is not cut short.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            sigaction(kSignals[i], nullptr, &before_[i]);
            if (before_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~InterruptsStopTheRun() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &before_[i], nullptr);
    }
    InterruptsStopTheRun(const InterruptsStopTheRun&) = delete;
    InterruptsStopTheRun& operator=(const InterruptsStopTheRun&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction before_[std::size(kSignals)] = {};
};

// The progress line on a terminal: shown once a run has taken a second,
// rewritten in place and wiped at the end.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, long long games)
        : err_(err), games_(games), shown_(&err == &std::cerr && isatty(STDERR_FILENO) == 1),
          start_(std::chrono::steady_clock::now()) {}
    ~ProgressLine() {
        if (written_) err_ << "\r\033[K" << std::flush;
    }
    void Update(long long done) {
        if (!shown_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
        err_ << "\rsimulating: " << done << " of " << games_ << " games (" << (100 * done / games_) << " %)"
             << std::flush;
        written_ = true;
    }

private:
    std::ostream& err_;
    long long games_;
    bool shown_;
    bool written_ = false;
    std::chrono::steady_clock::time_point start_;
};

// Plays game 0 and prints its log as it goes. The other games would print
// nothing. The log has no place for the seed, so a seed from the clock is
// told on standard error.
int RunTrace(const CommandOptions& options, const DrawsFile& draws, bool clockSeed, CheckedOutput& results,
             std::ostream& err) {
    if (clockSeed && !options.drawsPath) err << kProgram << "seed " << *options.seed << "\n";
    GameLog log(results);
    GameOutcome outcome;
    {
        const InterruptsStopTheRun interrupts;
        if (options.drawsPath) {
            DrawsInOrder random(draws.draws);
            outcome = PlayGame(options.setup, random, &log, &log, kTickLimit, &interruption);
        } else {
            SeededRandom random(GameSeed(*options.seed, 0));
            outcome = PlayGame(options.setup, random, &log, &log, kTickLimit, &interruption);
        }
    }
    const auto finish = [&](int status) { return FinishOutput(results, err, status); };
    switch (outcome.end) {
    case GameOutcome::End::Stopped: {
        // The log ends on a whole line that says why it ends there.
        const int signal = interruption.load();
        log.Interrupted(SignalName(signal));
        err << kProgram << "interrupted by " << SignalName(signal) << " at tick " << outcome.ticks
            << " of the game\n";
        return finish(128 + signal);
    }
    case GameOutcome::End::Won:
        return finish(0);
    case GameOutcome::End::DrawsRanOut:
        err << DrawsRanOutText(options, draws.draws.size(), outcome.ticks);
        return finish(3);
    case GameOutcome::End::DeadBoard:
        err << kProgram << "the game was given up after " << outcome.ticks
            << " ticks: no roll or event can bring a piece to the goal on its board\n";
        return finish(0);
    case GameOutcome::End::TickLimit:
        break;
    }
    err << kProgram << "the game found no winner within " << kTickLimit << " ticks\n";
    return finish(1);
}

// Plays all the games on the threads asked for and prints their figures.
int RunGames(const CommandOptions& options, const DrawsFile& draws, CheckedOutput& results, std::ostream& err) {
    RunOptions run;
    run.setup = options.setup;
    run.games = options.games;
    run.seed = *options.seed;
    run.jobs = static_cast<int>(std::min<long long>(options.jobs, options.games));
    if (options.drawsPath) run.draws = &draws.draws;
    run.stop = &interruption;
    const auto start = std::chrono::steady_clock::now();
    RunResult result;
    RunStory story{run.games, 0, 0};
    {
        const InterruptsStopTheRun interrupts;
        ProgressLine progress(err, run.games);
        run.progress = [&progress](long long done) { progress.Update(done); };
        result = RunSimulation(run);
        story.interruption = interruption.load();
    }
    story.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.error.empty()) {
        err << kProgram << "the simulation broke off: " << result.error << "\n";
        return 1;
    }
    if (result.drawsRanOut) {
        err << DrawsRanOutText(options, draws.draws.size(), result.drawsRanOutTick);
        return 3;
    }
    results.Write(options.json ? ResultsJson(options, result, story) : ResultsText(options, result, story));
    const auto finish = [&](int status) { return FinishOutput(results, err, status); };
    if (story.interruption != 0) {
        err << kProgram << "interrupted by " << SignalName(story.interruption) << " after "
            << std::to_string(result.played) << " of " << Games(run.games) << "\n";
        return finish(128 + story.interruption);
    }
    if (!result.unfinished.empty()) {
        err << kProgram << result.unfinished.size() << " of " << Games(run.games) << " found no winner within "
            << kTickLimit << " ticks\n";
        return finish(1);
    }
    return finish(0);
}

}  // namespace

bool IsSimulationCommand(int argc, char** argv) { return Given(argc, argv, "--simulate"); }

int RunSimulationCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // Help wins over everything, also where a value was due: --simulate --help.
    if (Given(argc, argv, "--help")) return WriteWhole(out, err, UsageText());
    CommandOptions options;
    if (const std::string error = ParseArguments(argc, argv, options); !error.empty()) {
        err << kProgram << error << "\n";
        return 2;
    }
    if (options.games == 0) {
        err << kProgram << "a simulation needs --simulate GAMES: " << GamesHelp() << "\n";
        return 2;
    }
    if (options.trace && options.json) {
        err << kProgram << "--trace and --json cannot go together: --trace prints the log of one game, --json the figures of all\n";
        return 2;
    }
    DrawsFile draws;
    if (options.drawsPath) {
        draws = ReadDrawsFile(*options.drawsPath);
        if (!draws.error.empty()) {
            err << kProgram << draws.error << "\n";
            return 2;
        }
        options.games = 1;
        options.jobs = 1;
    }
    const bool clockSeed = !options.seed;
    if (clockSeed) options.seed = ClockSeed();
    // The exit status, unless what was printed did not all go out.
    CheckedOutput results(out);
    return options.trace ? RunTrace(options, draws, clockSeed, results, err) : RunGames(options, draws, results, err);
}

}  // namespace masu::sim
