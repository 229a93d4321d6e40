// Soak test: plays a long seeded stream of random player actions, and many
// whole computer games over every track length, player count and
// difficulty, checking the game's invariants at every tick.
//
//   masu_randomplay [--seed N] [--actions N] [--games N]
#include "engine/Game.h"
#include "tests/support/Invariants.h"
#include "tests/support/RandomPlay.h"
#include "tests/support/ScriptedShell.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

using namespace masu;

namespace {

// Accepts digits that run to the end of the text, so "12x" fails because parsing stops at the x. A
// leading minus is refused up front, since strtoull would take it and wrap the value round to a
// huge count.
bool ParseCount(const char* text, std::uint64_t& value) {
    char* end = nullptr;
    if (text == nullptr || *text == '\0' || *text == '-') return false;
    value = std::strtoull(text, &end, 10);
    return *end == '\0';
}

// Runs the stream in batches until `count` actions are done and stops at the first violation; the
// result becomes the exit status. With a count of 250,000 the batches are 100,000, 100,000 and
// 50,000.
int PlayActions(std::uint64_t seed, std::uint64_t count) {
    std::uint64_t done = 0, ticks = 0;
    int started = 0, won = 0;
    constexpr std::uint64_t kBatch = 100'000;  // one fresh game window per batch
    for (std::uint64_t batch = 0; done < count; ++batch) {
        const std::uint64_t size = std::min(kBatch, count - done);
        // Seed 1 gives batches 1000003, 1000004 and so on, while seed 2 starts at 2000006, so
        // neighbouring seeds share no batch until a run passes a million of them.
        const std::uint64_t batchSeed = seed * 1'000'003 + batch;
        const auto actions = RandomActions(batchSeed, size);
        const PlayReport report = RunActions(actions, batchSeed);
        // Added before the violation check, so the action number printed counts across all
        // batches, the failing one included.
        done += report.actionsRun;
        ticks += report.ticks;
        started += report.gamesStarted;
        won += report.gamesWon;
        if (report.violation) {
            std::cout << "violation at action " << done << " (batch seed " << batchSeed << "): " << *report.violation
                      << "\nshortest failing stream:\n";
            for (const auto& action : ShrinkFailure(actions, batchSeed)) std::cout << "  " << Describe(action) << "\n";
            return 1;
        }
    }
    std::cout << "random play: seed " << seed << ", " << done << " actions, " << ticks << " ticks, " << started
              << " games started, " << won << " won, 0 violations\n";
    return 0;
}

int PlayGames(std::uint64_t seed, std::uint64_t count) {
    int longestTurns = 0;
    std::uint64_t winners = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        SeededRandom random(seed * 1'000'003 + i);
        ScriptedShell shell;
        Game game(random, shell);
        game.Load();
        // The game number is read as mixed-radix digits: game 17 gives 1, 1 and 1. All 36
        // combinations need 36 games; the first 12 all use difficulty entry 0.
        const int squares = static_cast<int>(i % 4), players = static_cast<int>(i / 4 % 3),
                  difficulty = static_cast<int>(i / 12 % 3);
        // The answer must be queued before the menu click that starts the game. All four seats go
        // to the computer, because the loop below only ticks and nobody would press anything for a
        // person.
        shell.QueueDialog({true, [&](SetupForm& form) {
                               form.way = SetupForm::WayEntries()[squares];
                               form.playerCount = SetupForm::PlayerCountEntries()[players];
                               form.difficulty = SetupForm::DifficultyEntries()[difficulty];
                               form.com = {true, true, true, true};
                           }});
        game.ClickMenu1S(0);
        // Turns a game that never ends into a reported failure instead of a hang.
        constexpr int kTickLimit = 50'000'000;
        int ticks = 0;
        while (game.Playing() && ticks < kTickLimit) {
            game.Tick();
            ++ticks;
            const auto broken = CheckInvariants(game);
            if (!broken.empty()) {
                std::cout << "game " << i << " tick " << ticks << ": " << broken.front() << "\n";
                return 1;
            }
        }
        if (game.Playing()) {
            std::cout << "game " << i << " did not end within " << kTickLimit << " ticks\n";
            return 1;
        }
        ++winners;
        longestTurns = std::max(longestTurns, game.state.TurnNumber);
    }
    std::cout << "computer games: " << count << " played, " << winners << " ended with a winner, longest "
              << longestTurns << " turns, 0 violations\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1, actions = 0, games = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        std::uint64_t* target = option == "--seed" ? &seed : option == "--actions" ? &actions
                              : option == "--games" ? &games : nullptr;
        // An unknown option fails before its value is looked at; an option at the end of the line
        // passes null, which ParseCount refuses.
        if (target == nullptr || !ParseCount(i + 1 < argc ? argv[i + 1] : nullptr, *target)) {
            std::cerr << "usage: masu_randomplay [--seed N] [--actions N] [--games N] (" << option
                      << " needs a whole number)\n";
            return 2;
        }
        ++i;
    }
    // With no work asked for, as in "--seed 7" alone, a million actions are played.
    if (actions == 0 && games == 0) actions = 1'000'000;
    int status = 0;
    // The statuses are or-ed, so the games still run after a failed action stream and either
    // failure gives exit status 1.
    if (actions > 0) status |= PlayActions(seed, actions);
    if (games > 0) status |= PlayGames(seed, games);
    return status;
}
