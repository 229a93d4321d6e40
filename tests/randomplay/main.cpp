// Soak test: plays a long seeded stream of random player actions, and many
// whole computer games over every track length, player count and
// difficulty, checking the game's invariants at every tick.
//
//   masu_randomplay [--seed N] [--actions N] [--games N]
#include "cli/CommandLine.h"
#include "engine/Game.h"
#include "engine/Rules.h"
#include "sim/Simulation.h"
#include "tests/support/Invariants.h"
#include "tests/support/RandomPlay.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace masu;

namespace {

// Command-line choices are parsed into this struct, and main then runs the random action stream,
// the computer games or both. PlayActions works in seeded batches and shrinks a failing one to a
// short stream; PlayGames plays each game under an InvariantWatch, whose exception ends the run.
// Both print a summary and return 0, or print the first failure and return 1, so the exit status
// tells whether the rules held. A bad command line gives status 2 before anything is played.
struct SoakOptions {
    std::uint64_t seed = 1;
    std::uint64_t actions = 0;
    std::uint64_t games = 0;
    bool help = false;
};

// A count of actions or games: any more would outlast anyone's patience.
constexpr std::uint64_t kMostCount = 1'000'000'000'000ULL;

// Builds an option that writes a checked number to the member that field points to. The setter
// answers with an empty string when it took the value; otherwise it returns the message main
// prints and leaves the member as it was.
cli::Option<SoakOptions> Count(const char* name, const char* help, std::uint64_t SoakOptions::*field,
                               std::uint64_t most) {
    const std::string takes = "a whole number from 0 to " + std::to_string(most);
    return {name, "N", help,
            [name = std::string(name), takes, field, most](SoakOptions& o, const std::string& v) {
                const auto value = cli::WholeNumber<std::uint64_t>(v, 0, most);
                if (value) o.*field = *value;
                return value ? std::string() : name + " takes " + takes + ", not '" + v + "'";
            },
            takes};
}

// Built once, on the first call. Parsing and the help text both read this table, so they cannot
// list different options.
const std::vector<cli::Option<SoakOptions>>& OptionTable() {
    static const std::vector<cli::Option<SoakOptions>> table{
        Count("--seed", "the seed of the action stream and of the games (default 1)", &SoakOptions::seed,
              UINT64_MAX),
        Count("--actions", "random player actions to play (default 1000000 when no games are asked for)",
              &SoakOptions::actions, kMostCount),
        Count("--games", "whole computer games to play", &SoakOptions::games, kMostCount),
        {"--help", "", "show this help", [](SoakOptions& o, const std::string&) {
             o.help = true;
             return std::string();
         }},
    };
    return table;
}

int PlayActions(std::uint64_t seed, std::uint64_t count) {
    std::uint64_t done = 0, ticks = 0;
    int started = 0, won = 0;
    constexpr std::uint64_t kBatch = 100'000;  // one fresh game window per batch
    for (std::uint64_t batch = 0; done < count; ++batch) {
        // The last batch takes what is left: 250,000 actions run as 100,000, 100,000 and 50,000.
        const std::uint64_t size = std::min(kBatch, count - done);
        // Consecutive batches get consecutive seeds: seed 1 gives 1000003, then 1000004. A large
        // seed wraps around, which is well defined for unsigned numbers.
        const std::uint64_t batchSeed = seed * 1'000'003 + batch;
        const auto actions = RandomActions(batchSeed, size);
        const PlayReport report = RunActions(actions, batchSeed);
        done += report.actionsRun;
        ticks += report.ticks;
        started += report.gamesStarted;
        won += report.gamesWon;
        if (report.violation) {
            std::cout << "violation at action " << done << " (batch seed " << batchSeed << "): " << *report.violation
                      << "\nshortest failing stream:\n";
            // Shrinking starts from the stream and the seed that have just failed, so both must
            // stay as RunActions got them.
            for (const auto& action : ShrinkFailure(actions, batchSeed)) std::cout << "  " << Describe(action) << "\n";
            return 1;
        }
    }
    std::cout << "random play: seed " << seed << ", " << done << " actions, " << ticks << " ticks, " << started
              << " games started, " << won << " won, 0 violations\n";
    return 0;
}

// Checks the invariants after every call into the game; the first broken
// one stops the game.
class InvariantWatch final : public sim::CallWatcher {
public:
    void BeginCall(long long tick) override { tick_ = tick; }
    void EndCall(const Game& game) override {
        const auto broken = CheckInvariants(game);
        // The exception leaves through sim::PlayGame to the handler in PlayGames, which puts the
        // game number in front: "game 5 tick 37: ...".
        if (!broken.empty()) throw std::runtime_error("tick " + std::to_string(tick_) + ": " + broken.front());
    }

private:
    long long tick_ = 0;
};

int PlayGames(std::uint64_t seed, std::uint64_t count) {
    int longestTurns = 0;
    std::uint64_t winners = 0, dead = 0;
    // The games go through every track length, then every seat count, then
    // every difficulty.
    constexpr std::uint64_t kLengths = kTrackLengths.size();
    constexpr std::uint64_t kSeatCounts = kMaxPlayers - kMinPlayers + 1;
    constexpr std::uint64_t kLevels = kDifficultyNames.size();
    for (std::uint64_t i = 0; i < count; ++i) {
        SeededRandom random(seed * 1'000'003 + i);
        // The game number works like an odometer. The track length changes with every game, the
        // seat count after kLengths games, and the difficulty after kLengths * kSeatCounts games.
        // One full round is the product of all three sizes; a smaller count leaves some
        // combinations unplayed.
        const sim::GameSetup setup{static_cast<int>(i / kLengths % kSeatCounts) + kMinPlayers,
                                   kTrackLengths[i % kLengths],
                                   static_cast<int>(i / (kLengths * kSeatCounts) % kLevels), true};
        InvariantWatch watch;
        sim::GameOutcome outcome;
        try {
            outcome = sim::PlayGame(setup, random, nullptr, &watch);
        } catch (const std::runtime_error& broken) {
            std::cout << "game " << i << " " << broken.what() << "\n";
            return 1;
        }
        if (outcome.end == sim::GameOutcome::End::TickLimit) {
            std::cout << "game " << i << " did not end within " << sim::kTickLimit
                      << " ticks, on a board where a piece could still win\n";
            return 1;
        }
        // A dead board is a permitted end, not a failure, but its turns stay out of the
        // longest-game figure.
        if (outcome.end == sim::GameOutcome::End::DeadBoard) {
            ++dead;
            continue;
        }
        ++winners;
        longestTurns = std::max(longestTurns, outcome.turns);
    }
    std::cout << "computer games: " << count << " played, " << winners << " ended with a winner, " << dead
              << " given up on dead boards, longest " << longestTurns << " turns, 0 violations\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    SoakOptions options;
    if (const std::string error = cli::Parse(argc, argv, OptionTable(), options, "(try --help)"); !error.empty()) {
        std::cerr << "masu_randomplay: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << "Usage: masu_randomplay [OPTION]...\nPlays random actions and whole computer games with the "
                     "rules checked at every tick.\n\nOptions:\n"
                  << cli::HelpLines(OptionTable(), 14);
        return 0;
    }
    // This default applies only when neither count is set, so --games 5 alone plays no random
    // actions.
    if (options.actions == 0 && options.games == 0) options.actions = 1'000'000;
    int status = 0;
    // Both runs go ahead even if the first fails; the |= keeps a 1 from either of them.
    if (options.actions > 0) status |= PlayActions(options.seed, options.actions);
    if (options.games > 0) status |= PlayGames(options.seed, options.games);
    return status;
}
