/*
 * Turns the fuzzer's bytes into actions, runs them, and aborts with the failing action's index
 * when the run reports a violation.
 */
#include "tests/support/RandomPlay.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto actions = masu::ActionsFromBytes(data, size);
    const masu::PlayReport report = masu::RunActions(actions, size);
    if (report.violation) {
        std::fprintf(stderr, "broken at action %zu: %s\n", report.failingAction, report.violation->c_str());
        std::abort();
    }
    return 0;
}
