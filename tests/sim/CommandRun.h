// Runs the simulation's command line in the test's own process.
#pragma once

#include "sim/SimulationCommand.h"

#include <sstream>
#include <string>
#include <vector>

namespace masu::sim::test {

struct CommandRun {
    int status = 0;
    std::string out;
    std::string err;
};

inline CommandRun RunCommand(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "masumeguri");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run;
    run.status = RunSimulationCommand(static_cast<int>(arguments.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The JSON results without their timing, which is the one part that may
// differ between two runs of the same games.
inline std::string WithoutTiming(const std::string& json) { return json.substr(0, json.find("\n  \"timing\"")); }

}  // namespace masu::sim::test
