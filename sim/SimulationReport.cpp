/*
 * Renders the result of a finished or interrupted run as one JSON document or as lines of text.
 * Both forms take their turn statistics from Figures, which reads them out of a histogram instead
 * of a list of games, and their mean ticks from MeanTicks. Turns and ticks are averaged over the
 * games that were won, whereas win shares and speed count all games played, given-up ones
 * included. The functions only build strings; writing them out is left to the caller, who must
 * have set the seed unless the draws come from a file.
 */
#include "sim/SimulationReport.h"

#include "text/Utf8.h"
#include "sim/Json.h"

#include <csignal>
#include <initializer_list>
#include <utility>
#include <vector>

namespace masu::sim {

namespace {

// The k-th smallest turn count (0-based) of the finished games.
long long NthTurn(const std::vector<long long>& histogram, long long k) {
    // Walks up the turns, taking the games of each one off k until k falls inside a bucket. With 3
    // games at turn 2, 2 games at turn 3 and k = 3, turn 2 leaves k = 0 and turn 3 is the answer.
    for (std::size_t t = 0; t < histogram.size(); ++t) {
        if (k < histogram[t]) return static_cast<long long>(t);
        k -= histogram[t];
    }
    // Reached only when k is not below the number of games in the histogram. Figures stays below
    // it as long as the histogram adds up to the finished games.
    return 0;
}

struct TurnFigures {
    long long min = 0, max = 0, p90 = 0;
    double median = 0, mean = 0;
};

TurnFigures Figures(const RunResult& result) {
    TurnFigures f;
    const long long n = result.finished;
    // Without a finished game all figures stay 0, and the mean below is not divided by zero.
    if (n == 0) return f;
    long long sum = 0;
    for (std::size_t t = 0; t < result.turnHistogram.size(); ++t) sum += static_cast<long long>(t) * result.turnHistogram[t];
    f.min = NthTurn(result.turnHistogram, 0);
    f.max = NthTurn(result.turnHistogram, n - 1);
    // For an odd n both positions are the same game; for an even n they are the two middle ones.
    // With n = 4 they are 1 and 2, and turns 10 and 13 give 11.5, which is why the division is by
    // 2.0.
    f.median = (NthTurn(result.turnHistogram, (n - 1) / 2) + NthTurn(result.turnHistogram, n / 2)) / 2.0;
    f.mean = static_cast<double>(sum) / static_cast<double>(n);
    // Rounds nine tenths of n up in whole numbers, then steps back to a 0-based position: n = 11
    // gives 108 / 10 = 10, so position 9. For n = 1 it is position 0, never below.
    f.p90 = NthTurn(result.turnHistogram, (9 * n + 9) / 10 - 1);  // nearest rank
    return f;
}

double MeanTicks(const RunResult& result) {
    return result.finished > 0 ? static_cast<double>(result.tickSum) / static_cast<double>(result.finished) : 0.0;
}

// {"0":c0,"1":c1,...} for the event numbers, then the extra keys.
std::string EventCounts(const std::array<long long, kEventCount>& counts,
                        std::initializer_list<std::pair<const char*, long long>> extra = {}) {
    // Keys appear in the order they are added, so an extra key must not repeat an event number.
    JsonObject out;
    for (int e = 0; e < kEventCount; ++e) out.Number(std::to_string(e), counts[e]);
    for (const auto& [key, count] : extra) out.Number(key, count);
    return out.Text();
}

}  // namespace

std::string Games(long long count) { return std::to_string(count) + (count == 1 ? " game" : " games"); }

const char* SignalName(int signal) {
    // The run installs its handler for three signals only, so what is left for the default is
    // SIGTERM. A further signal would need its own case here.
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
    const Counts& c = result.counts;
    // Games broken off by a signal are not in this count, so it can be lower than the number asked
    // for.
    const long long games = result.played;
    const TurnFigures turns = Figures(result);
    JsonObject rolls;
    // Slot 0 holds the steps backwards rather than a face, so it is left out of the loop and gets
    // a named key after the faces.
    for (int face = 1; face <= 7; ++face) rolls.Number(std::to_string(face), c.rolls[face]);
    rolls.Number("backward", c.rolls[0]);

    JsonObject out(JsonObject::Layout::LinePerMember);
    out.Number("games", games).Bool("interrupted", story.interruption != 0);
    if (options.drawsPath) {
        // A seed may be set even when the draws come from a file, but it had no part in the game,
        // so it is given as null and the key stays present.
        out.Null("seed").String("draws", *options.drawsPath);
    } else {
        out.Number("seed", *options.seed);
    }
    // The wins are cut to the seats that played, since the array has room for kMaxPlayers.
    // Unfinished and dead boards are listed by game number, where the text form gives just their
    // count.
    out.Number("players", options.setup.players)
        .Number("squares", options.setup.squares)
        .String("difficulty", kDifficultyWords[options.setup.difficulty])
        .Bool("shuffle", options.setup.shuffle)
        .Json("wins", JsonNumbers(std::vector<long long>(c.wins.begin(), c.wins.begin() + options.setup.players)))
        .Json("unfinished", JsonNumbers(result.unfinished))
        .Json("dead_boards", JsonNumbers(result.deadBoards))
        .Json("turns", JsonObject()
                           .Number("min", turns.min)
                           .Decimal("median", turns.median, 1)
                           .Decimal("mean", turns.mean, 3)
                           .Number("p90", turns.p90)
                           .Number("max", turns.max)
                           .Text())
        .Json("ticks", JsonObject().Decimal("mean", MeanTicks(result), 1).Number("max", result.tickMax).Text())
        .Json("rolls", rolls.Text())
        .Json("dealt", EventCounts(c.dealt))
        .Json("landed", EventCounts(c.landed, {{"100", c.landedGoal}, {"101", c.landedStart}}))
        .Json("applied", EventCounts(c.applied, {{"100", c.appliedGoal}}))
        .Json("surprise", EventCounts(c.surprise))
        .Number("removed_squares", c.removedSquares)
        .Number("blank_turns", c.blankTurns);
    // Timing last and alone: everything above is the same for the same
    // options and seed, whatever the machine and the number of jobs.
    const double seconds = story.seconds;
    // A run too short to measure reports a speed of 0 instead of dividing by zero.
    out.Json("timing", JsonObject()
                           .Decimal("seconds", seconds, 3)
                           .Decimal("games_per_second", seconds > 0 ? games / seconds : 0.0, 1)
                           .Number("jobs", result.jobs)
                           .Text());
    return out.Text() + "\n";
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
        out += "Draws: from " + text::Printable(*options.drawsPath) + "\n";
    } else {
        // Printed also when the seed came from the clock, as it is then the only way to play the
        // same games again.
        const std::string seed = std::to_string(*options.seed);
        out += "Seed: " + seed + " (run again with --seed " + seed + ")\n";
    }
    out += "Wins:\n";
    for (int i = 0; i < s.players; ++i) {
        const long long wins = result.counts.wins[i];
        // The share is of all games played, so the seats add up to less than 100 % when some were
        // given up: 3 wins in 4 games show as 75.0. Starting with 100.0 keeps the division from
        // being done in whole numbers.
        out += "  seat " + std::to_string(i + 1) + ": " + std::to_string(wins) + " (" +
               JsonDecimal(games > 0 ? 100.0 * wins / games : 0.0, 1) + " %)\n";
    }
    // This line and the one on dead boards appear only when there are such games.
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
