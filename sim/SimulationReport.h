// What a simulation tells when it is done: the figures of its games as one
// JSON document or as a summary for people to read.
#pragma once

#include "sim/Simulation.h"
#include "sim/SimulationOptions.h"

#include <string>

namespace masu::sim {

// What the results tell besides the figures.
struct RunStory {
    long long asked = 0;   // games asked for
    int interruption = 0;  // the signal that stopped the run early, or 0
    double seconds = 0;    // how long the games took
};

// The results as one JSON document; its last member is the timing, the
// only part that changes between runs of the same options and seed.
std::string ResultsJson(const CommandOptions& options, const RunResult& result, const RunStory& story);

// The results as lines for people to read, the speed last.
std::string ResultsText(const CommandOptions& options, const RunResult& result, const RunStory& story);

// "1 game", "2 games".
std::string Games(long long count);

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* SignalName(int signal);

}  // namespace masu::sim
