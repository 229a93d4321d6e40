// Random play: whatever players do, in whatever order, the game keeps to its
// rules at every action and every tick.
#include "tests/support/RandomPlay.h"

#include <gtest/gtest.h>

#include <sstream>

namespace masu {
namespace {

// Shrinks the stream first, then runs the shortest one again to learn which rule it breaks, since
// that may differ from the violation first seen. If the repeated run finds none, "(nothing)" keeps
// the report readable.
std::string ShrunkFailure(const std::vector<PlayAction>& actions, std::uint64_t seed) {
    const auto shortest = ShrinkFailure(actions, seed);
    std::ostringstream out;
    out << "seed " << seed << ", shortest failing stream (" << shortest.size() << " actions):\n";
    for (const auto& action : shortest) out << "  " << Describe(action) << "\n";
    out << "breaks: " << RunActions(shortest, seed).violation.value_or("(nothing)");
    return out.str();
}

TEST(RandomPlay, TwoHundredThousandActionsKeepEveryInvariant) {
    constexpr std::uint64_t kSeeds[] = {1, 2, 3, 4};
    std::size_t actionsRun = 0;
    int gamesWon = 0;
    for (const std::uint64_t seed : kSeeds) {
        const auto actions = RandomActions(seed, 50'000);
        const PlayReport report = RunActions(actions, seed);
        // The text after << is built just when the assertion fails, so the slow shrinking costs a
        // passing run nothing.
        ASSERT_FALSE(report.violation) << ShrunkFailure(actions, seed);
        actionsRun += report.actionsRun;
        gamesWon += report.gamesWon;
    }
    // Four seeds with 50,000 actions each; a smaller sum would mean that a run ended early without
    // reporting a violation.
    EXPECT_EQ(actionsRun, 200'000u);
    EXPECT_GT(gamesWon, 10) << "random play should also finish games";
}

TEST(RandomPlay, ReplaysExactlyFromItsSeed) {
    const auto actions = RandomActions(77, 5'000);
    const PlayReport first = RunActions(actions, 77);
    // The actions are generated anew instead of reusing `actions`, so the generator must repeat
    // itself as well as the game.
    const PlayReport second = RunActions(RandomActions(77, 5'000), 77);
    EXPECT_EQ(first.ticks, second.ticks);
    EXPECT_EQ(first.gamesStarted, second.gamesStarted);
    EXPECT_EQ(first.gamesWon, second.gamesWon);
}

TEST(RandomPlay, ShrinkingFindsTheFewActionsThatMatter) {
    // A stand-in fault: it shows once the About box was opened and the speed
    // set to fast afterwards.
    const auto fails = [](const std::vector<PlayAction>& actions) {
        // Remembers the first About, so a change to fast that came earlier does not count. The
        // order of the two matters, and the shrinker has to keep it.
        bool about = false;
        for (const auto& action : actions) {
            if (action.kind == PlayAction::kMenuAbout) about = true;
            if (about && action.kind == PlayAction::kMenuSpeed && action.arg == 0) return true;
        }
        return false;
    };
    const auto actions = RandomActions(9, 3'000);
    // Shrinking starts from a failing stream; seed 9 must therefore contain the pair within its
    // 3,000 actions.
    ASSERT_TRUE(fails(actions));
    const auto shortest = Shrink(actions, fails);
    // Neither action fails without the other, so two is the least that can remain.
    ASSERT_EQ(shortest.size(), 2u);
    EXPECT_EQ(shortest[0].kind, PlayAction::kMenuAbout);
    EXPECT_EQ(shortest[1].kind, PlayAction::kMenuSpeed);
}

}  // namespace
}  // namespace masu
