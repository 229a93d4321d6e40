// Whole games of computer seats, played tick by tick, keep to the rules.
#include "engine/Game.h"
#include "tests/support/Invariants.h"
#include "tests/support/ScriptedShell.h"

#include <gtest/gtest.h>

namespace masu {
namespace {


// Plays forty seeded games from the setup dialog to the winner's message, checking the invariants
// after each tick. The seed feeds the random source and also picks the setup, so a failure can be
// repeated from the seed it prints.
TEST(WholeGame, ComputerSeatsPlayToAWinnerKeepingEveryInvariant) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SeededRandom random(seed);
        ScriptedShell shell;
        Game game(random, shell, shell);
        game.Load();
        shell.QueueDialog({true, [seed](SetupForm& form) {
                               form.com = {true, true, true, true};
                               // Length cycles by 4, player count and difficulty together by 3, so
                               // twelve setups occur; seed 5 takes entries 1, 2 and 2.
                               form.way = SetupForm::WayEntries()[seed % 4];
                               form.playerCount = SetupForm::PlayerCountEntries()[seed % 3];
                               form.difficulty = SetupForm::DifficultyEntries()[seed % 3];
                           }});
        game.ChooseGameMenu(GameMenu::New);
        ASSERT_TRUE(game.Playing());
        int ticks = 0;
        // The cap turns a game that never ends into a failure below.
        while (game.Playing() && ticks < 2'000'000) {
            game.Tick();
            ++ticks;
            const auto broken = CheckInvariants(game);
            ASSERT_TRUE(broken.empty()) << "seed " << seed << " tick " << ticks << ": " << broken.front();
        }
        EXPECT_FALSE(game.Playing()) << "seed " << seed;
        EXPECT_NE(game.screen().messageLine.text.find("さんの優勝です!!"), std::string::npos) << game.screen().messageLine;
    }
}

}  // namespace
}  // namespace masu
