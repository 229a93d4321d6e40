// Runs the simulation's command line in the test's own process, and the
// draws files the tests play.
#pragma once

#include "sim/SimulationCommand.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// A draws file for one test, removed again at its end.
class DrawsFileOnDisk {
public:
    explicit DrawsFileOnDisk(const std::string& text)
        : path_(std::filesystem::temp_directory_path() /
                ("masu-draws-" + std::to_string(getpid()) + "-" + std::to_string(count_++))) {
        std::ofstream(path_) << text;
    }
    ~DrawsFileOnDisk() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    static inline int count_ = 0;
    std::filesystem::path path_;
};

}  // namespace masu::sim::test
