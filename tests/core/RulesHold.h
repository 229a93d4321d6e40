// Checks for core tests that play: the game's invariants after a step, and
// ticks that keep them.
#pragma once

#include "tests/support/Invariants.h"
#include "tests/support/ScriptedShell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace masu {

inline ::testing::AssertionResult RulesHold(const Game& game) {
    const auto broken = CheckInvariants(game);
    if (broken.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << broken.front();
}

// Runs `count` ticks and checks the invariants after each.
inline ::testing::AssertionResult TicksKeepRules(ScriptedGame& g, int count) {
    for (int tick = 1; tick <= count; ++tick) {
        if (const std::string changed = TickKeepingIdle(g.game); !changed.empty())
            return ::testing::AssertionFailure() << "tick " << tick << ": " << changed;
        const auto broken = CheckInvariants(g.game);
        if (!broken.empty()) return ::testing::AssertionFailure() << "tick " << tick << ": " << broken.front();
    }
    return ::testing::AssertionSuccess();
}

// Ticks until `done` holds, checking the invariants before and after each
// tick; `ticks` receives the number of ticks run.
inline ::testing::AssertionResult TickUntil(ScriptedGame& g, const std::function<bool()>& done,
                                            int* ticks = nullptr, int limit = 100'000) {
    std::vector<std::string> broken;
    const int run = g.TicksUntil(
        [&] {
            broken = CheckInvariants(g.game);
            return !broken.empty() || done();
        },
        limit);
    if (ticks) *ticks = run;
    if (!broken.empty()) return ::testing::AssertionFailure() << "after " << run << " ticks: " << broken.front();
    if (run < 0) return ::testing::AssertionFailure() << "still waiting after " << limit << " ticks";
    return ::testing::AssertionSuccess();
}

// A setup of as many seats as `com` has entries, true for a computer seat.
inline std::function<void(SetupForm&)> Seats(std::vector<bool> com, std::string way = "30") {
    return [com, way](SetupForm& form) {
        form.playerCount = std::to_string(com.size());
        form.way = way;
        for (std::size_t i = 0; i < com.size(); ++i) form.com[i] = com[i];
    };
}

}  // namespace masu
