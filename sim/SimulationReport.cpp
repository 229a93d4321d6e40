#include "sim/SimulationReport.h"

#include "cli/Text.h"
#include "sim/Json.h"

#include <csignal>
#include <initializer_list>
#include <utility>
#include <vector>

namespace masu::sim {

namespace {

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

}  // namespace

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

std::string ResultsJson(const CommandOptions& options, const RunResult& result, const RunStory& story) {
    const double seconds = story.seconds;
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

std::string ResultsText(const CommandOptions& options, const RunResult& result, const RunStory& story) {
    const double seconds = story.seconds;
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

}  // namespace masu::sim
