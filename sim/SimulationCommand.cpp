#include "sim/SimulationCommand.h"

#include "cli/CommandLine.h"
#include "cli/Text.h"
#include "engine/SetupForm.h"
#include "sim/DrawsFile.h"
#include "sim/GameLog.h"
#include "sim/Json.h"
#include "sim/Output.h"
#include "sim/Simulation.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace masu::sim {

namespace {

constexpr const char* kProgram = "masumeguri: ";
constexpr std::array<const char*, kDifficultyNames.size()> kDifficultyWords{"easy", "normal", "hard"};

struct CommandOptions {
    long long games = 0;
    std::optional<std::uint64_t> seed;
    GameSetup setup;
    int jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    bool json = false;
    bool trace = false;
    std::optional<std::string> drawsPath;
};

using Option = cli::Option<CommandOptions>;
using cli::WholeNumber;

// An option whose value must be what its help says; a bad value is named
// together with that help.
Option Rule(const char* name, const char* valueName, const std::string& help,
            std::function<bool(CommandOptions&, const std::string&)> accept, char letter = 0) {
    return {name, valueName, help,
            [name = std::string(name), help = std::string(help), accept](CommandOptions& o, const std::string& v) {
                return accept(o, v) ? std::string() : name + " takes " + help + ", not '" + v + "'";
            },
            help, letter};
}

// The setup dialog's own entries as a choice in words: "2, 3 or 4".
std::string Choices(const std::vector<std::string>& entries) {
    std::string words;
    for (std::size_t i = 0; i < entries.size(); ++i)
        words += (i == 0 ? "" : i + 1 == entries.size() ? " or " : ", ") + entries[i];
    return words;
}

// Takes `value` as a number the setup dialog offers in `entries`.
bool SetFromEntries(const std::vector<std::string>& entries, const std::string& value, int& field) {
    if (std::find(entries.begin(), entries.end(), value) == entries.end()) return false;
    field = std::stoi(value);
    return true;
}

const std::vector<Option>& OptionTable() {
    static const std::vector<Option> table{
        Rule("--simulate", "GAMES", "a whole number of games from 1 up",
         [](CommandOptions& o, const std::string& v) {
             const auto games = WholeNumber<long long>(v, 1, 1'000'000'000'000LL);
             if (games) o.games = *games;
             return games.has_value();
         }),
        Rule("--seed", "N", "a whole number from 0 to 18446744073709551615",
         [](CommandOptions& o, const std::string& v) {
             o.seed = WholeNumber<std::uint64_t>(v, 0, UINT64_MAX);
             return o.seed.has_value();
         }),
        Rule("--players", "N", Choices(SetupForm::PlayerCountEntries()),
         [](CommandOptions& o, const std::string& v) {
             return SetFromEntries(SetupForm::PlayerCountEntries(), v, o.setup.players);
         }),
        Rule("--squares", "N", Choices(SetupForm::WayEntries()),
         [](CommandOptions& o, const std::string& v) {
             return SetFromEntries(SetupForm::WayEntries(), v, o.setup.squares);
         }),
        Rule("--difficulty", "LEVEL", "easy, normal or hard (or 0, 1, 2)",
         [](CommandOptions& o, const std::string& v) {
             for (int d = 0; d < static_cast<int>(SetupForm::DifficultyEntries().size()); ++d) {
                 if (v == kDifficultyWords[d] || v == std::to_string(d)) {
                     o.setup.difficulty = d;
                     return true;
                 }
             }
             return false;
         }),
        Rule("--shuffle", "", "shuffle the seats before the game (the default)",
         [](CommandOptions& o, const std::string&) {
             o.setup.shuffle = true;
             return true;
         }),
        Rule("--no-shuffle", "", "keep the seats in order",
         [](CommandOptions& o, const std::string&) {
             o.setup.shuffle = false;
             return true;
         }),
        Rule("--jobs", "N", "a whole number of threads from 1 to 1024, at most one per core the run may use (default: one per core)",
         [](CommandOptions& o, const std::string& v) {
             const auto jobs = WholeNumber<int>(v, 1, 1024);
             if (jobs) o.jobs = *jobs;
             return jobs.has_value();
         }),
        Rule("--json", "", "print the results as one JSON document",
         [](CommandOptions& o, const std::string&) {
             o.json = true;
             return true;
         }),
        Rule("--trace", "", "print the log of game 0 as JSON Lines instead of the results",
         [](CommandOptions& o, const std::string&) {
             o.trace = true;
             return true;
         }),
        Rule("--draws", "FILE", "the path of a file of draws in [0, 1); plays that one game",
         [](CommandOptions& o, const std::string& v) {
             o.drawsPath = v;
             return !v.empty();
         }),
        Rule("--help", "", "show this help", [](CommandOptions&, const std::string&) { return true; }, 'h'),
    };
    return table;
}

std::string UsageText() {
    return "Usage: masumeguri --simulate GAMES [OPTION]...\n"
           "Plays GAMES games of computer seats without a window and prints what happened.\n\nOptions:\n" +
           cli::HelpLines(OptionTable(), 22);
}

// Reads the arguments; returns the one line that names a bad one, or empty.
std::string ParseArguments(int argc, char** argv, CommandOptions& options) {
    return cli::Parse(argc, argv, OptionTable(), options, "for a simulation (try --simulate --help)");
}

// The k-th smallest turn count (0-based) of the finished games.
long long NthTurn(const std::vector<long long>& histogram, long long k) {
    for (std::size_t t = 0; t < histogram.size(); ++t) {
        if (k < histogram[t]) return static_cast<long long>(t);
        k -= histogram[t];
    }
    return 0;
}

struct TurnFigures {
    long long min = 0, max = 0, p90 = 0;
    double median = 0, mean = 0;
};

TurnFigures Figures(const RunResult& result) {
    TurnFigures f;
    const long long n = result.finished;
    if (n == 0) return f;
    long long sum = 0;
    for (std::size_t t = 0; t < result.turnHistogram.size(); ++t) sum += static_cast<long long>(t) * result.turnHistogram[t];
    f.min = NthTurn(result.turnHistogram, 0);
    f.max = NthTurn(result.turnHistogram, n - 1);
    f.median = (NthTurn(result.turnHistogram, (n - 1) / 2) + NthTurn(result.turnHistogram, n / 2)) / 2.0;
    f.mean = static_cast<double>(sum) / static_cast<double>(n);
    f.p90 = NthTurn(result.turnHistogram, (9 * n + 9) / 10 - 1);  // nearest rank
    return f;
}

double MeanTicks(const RunResult& result) {
    return result.finished > 0 ? static_cast<double>(result.tickSum) / static_cast<double>(result.finished) : 0.0;
}

// {"0":c0,"1":c1,...} for the event numbers, then the extra keys.
std::string EventCounts(const std::array<long long, kEventCount>& counts,
                        std::initializer_list<std::pair<const char*, long long>> extra = {}) {
    std::string out = "{";
    for (int e = 0; e < kEventCount; ++e) {
        if (e > 0) out += ',';
        out += '"' + std::to_string(e) + "\":" + std::to_string(counts[e]);
    }
    for (const auto& [key, count] : extra) out += std::string(",\"") + key + "\":" + std::to_string(count);
    return out + "}";
}

// "1 game", "2 games".
std::string Games(long long count) { return std::to_string(count) + (count == 1 ? " game" : " games"); }

const char* SignalName(int signal) {
    switch (signal) {
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    default:
        return "SIGTERM";
    }
}

// What the results tell besides the figures.
struct RunStory {
    long long asked = 0;  // games asked for
    int interruption = 0;  // the signal that stopped the run early, or 0
};

std::string Json(const CommandOptions& options, const RunResult& result, const RunStory& story, double seconds) {
    const Counts& c = result.counts;
    const long long games = result.played;
    const TurnFigures turns = Figures(result);
    const auto number = [](long long value) { return std::to_string(value); };
    const std::string wins =
        JsonArray(std::vector<long long>(c.wins.begin(), c.wins.begin() + options.setup.players), number);
    std::string rolls = "{";
    for (int face = 1; face <= 7; ++face) {
        if (face > 1) rolls += ',';
        rolls += '"' + std::to_string(face) + "\":" + std::to_string(c.rolls[face]);
    }
    rolls += ",\"backward\":" + std::to_string(c.rolls[0]) + "}";

    std::string out = "{\n";
    const auto member = [&out](const char* key, const std::string& value) {
        out += std::string("  \"") + key + "\": " + value + ",\n";
    };
    member("games", std::to_string(games));
    member("interrupted", story.interruption != 0 ? "true" : "false");
    member("seed", options.drawsPath ? "null" : std::to_string(*options.seed));
    if (options.drawsPath) member("draws", JsonString(*options.drawsPath));
    member("players", std::to_string(options.setup.players));
    member("squares", std::to_string(options.setup.squares));
    member("difficulty", JsonString(kDifficultyWords[options.setup.difficulty]));
    member("shuffle", options.setup.shuffle ? "true" : "false");
    member("wins", wins);
    member("unfinished", JsonArray(result.unfinished, number));
    member("dead_boards", JsonArray(result.deadBoards, number));
    member("turns", "{\"min\":" + std::to_string(turns.min) + ",\"median\":" + JsonDecimal(turns.median, 1) +
                        ",\"mean\":" + JsonDecimal(turns.mean, 3) + ",\"p90\":" + std::to_string(turns.p90) +
                        ",\"max\":" + std::to_string(turns.max) + "}");
    member("ticks", "{\"mean\":" + JsonDecimal(MeanTicks(result), 1) + ",\"max\":" + std::to_string(result.tickMax) + "}");
    member("rolls", rolls);
    member("dealt", EventCounts(c.dealt));
    member("landed", EventCounts(c.landed, {{"100", c.landedGoal}, {"101", c.landedStart}}));
    member("applied", EventCounts(c.applied, {{"100", c.appliedGoal}}));
    member("surprise", EventCounts(c.surprise));
    member("removed_squares", std::to_string(c.removedSquares));
    member("blank_turns", std::to_string(c.blankTurns));
    // Timing last and alone: everything above is the same for the same
    // options and seed, whatever the machine and the number of jobs.
    out += "  \"timing\": {\"seconds\":" + JsonDecimal(seconds, 3) +
           ",\"games_per_second\":" + JsonDecimal(seconds > 0 ? games / seconds : 0.0, 1) +
           ",\"jobs\":" + std::to_string(result.jobs) + "}\n}\n";
    return out;
}

std::string Summary(const CommandOptions& options, const RunResult& result, const RunStory& story, double seconds) {
    const GameSetup& s = options.setup;
    const long long games = result.played;
    const TurnFigures turns = Figures(result);
    std::string out;
    if (story.interruption != 0) {
        out += std::string("Interrupted by ") + SignalName(story.interruption) + " after " + std::to_string(games) +
               " of " + Games(story.asked) + "; the figures are of the games played\n";
    }
    out += "Simulated " + Games(games) + ": " + std::to_string(s.players) + " computer players, " +
           std::to_string(s.squares) + " squares, " + kDifficultyWords[s.difficulty] +
           (s.shuffle ? ", seats shuffled\n" : ", seats in order\n");
    if (options.drawsPath) {
        out += "Draws: from " + cli::Printable(*options.drawsPath) + "\n";
    } else {
        const std::string seed = std::to_string(*options.seed);
        out += "Seed: " + seed + " (run again with --seed " + seed + ")\n";
    }
    out += "Wins:\n";
    for (int i = 0; i < s.players; ++i) {
        const long long wins = result.counts.wins[i];
        out += "  seat " + std::to_string(i + 1) + ": " + std::to_string(wins) + " (" +
               JsonDecimal(games > 0 ? 100.0 * wins / games : 0.0, 1) + " %)\n";
    }
    if (!result.unfinished.empty()) {
        out += "Unfinished: " + Games(static_cast<long long>(result.unfinished.size())) + " found no winner within " +
               std::to_string(kTickLimit) + " ticks\n";
    }
    if (!result.deadBoards.empty()) {
        out += "Dead boards: " + Games(static_cast<long long>(result.deadBoards.size())) +
               " given up, their boards leaving no roll or event that brings a piece to the goal\n";
    }
    out += "Turns per game: min " + std::to_string(turns.min) + ", median " + JsonDecimal(turns.median, 1) +
           ", mean " + JsonDecimal(turns.mean, 2) + ", 90th percentile " + std::to_string(turns.p90) + ", max " +
           std::to_string(turns.max) + "\n";
    out += "Ticks per game: mean " + JsonDecimal(MeanTicks(result), 1) + ", max " + std::to_string(result.tickMax) + "\n";
    out += "Speed: " + JsonDecimal(seconds, 3) + " s, " + JsonDecimal(seconds > 0 ? games / seconds : 0.0, 1) +
           " games per second on " + std::to_string(result.jobs) + (result.jobs == 1 ? " job\n" : " jobs\n");
    return out;
}

std::string DrawsRanOutText(const CommandOptions& options, std::size_t draws, long long tick) {
    return std::string(kProgram) + "the draws file '" + cli::Shown(*options.drawsPath) + "' ran out at tick " +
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

}  // namespace

namespace {

// Whether an option before any "--" is `name`, by its name, a prefix only
// it has, or its letter.
bool Given(int argc, char** argv, std::string_view name) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        if (cli::Names(argv[i], OptionTable(), name)) return true;
    }
    return false;
}

}  // namespace

bool IsSimulationCommand(int argc, char** argv) { return Given(argc, argv, "--simulate"); }

int RunSimulationCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CheckedOutput results(out);
    // The exit status, unless what was printed did not all go out.
    const auto finish = [&](int status) { return FinishOutput(results, err, status); };
    // Help wins over everything, also where a value was due: --simulate --help.
    if (Given(argc, argv, "--help")) return WriteWhole(out, err, UsageText());
    CommandOptions options;
    if (const std::string error = ParseArguments(argc, argv, options); !error.empty()) {
        err << kProgram << error << "\n";
        return 2;
    }
    if (options.games == 0) {
        err << kProgram << "a simulation needs --simulate GAMES: " << OptionTable().front().help << "\n";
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

    if (options.trace) {
        // The log of game 0 only; the other games would print nothing. The
        // log has no place for the seed, so a seed from the clock is told
        // on standard error.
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

    RunOptions run;
    run.setup = options.setup;
    run.games = options.games;
    run.seed = *options.seed;
    run.jobs = static_cast<int>(std::min<long long>(options.jobs, options.games));
    if (options.drawsPath) run.draws = &draws.draws;
    run.stop = &interruption;
    const auto start = std::chrono::steady_clock::now();
    RunResult result;
    RunStory story{run.games, 0};
    {
        const InterruptsStopTheRun interrupts;
        ProgressLine progress(err, run.games);
        run.progress = [&progress](long long done) { progress.Update(done); };
        result = RunSimulation(run);
        story.interruption = interruption.load();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.error.empty()) {
        err << kProgram << "the simulation broke off: " << result.error << "\n";
        return 1;
    }
    if (result.drawsRanOut) {
        err << DrawsRanOutText(options, draws.draws.size(), result.drawsRanOutTick);
        return 3;
    }
    results.Write(options.json ? Json(options, result, story, seconds) : Summary(options, result, story, seconds));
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

}  // namespace masu::sim
