// The options of a simulation: what `masumeguri --simulate GAMES [options]`
// accepts, how each value is read, and the help that lists them.
#pragma once

#include "engine/Rules.h"
#include "sim/Simulation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace masu::sim {

// The difficulties as the options and the results name them.
inline constexpr std::array<const char*, kDifficultyNames.size()> kDifficultyWords{"easy", "normal", "hard"};

struct CommandOptions {
    long long games = 0;
    std::optional<std::uint64_t> seed;
    GameSetup setup;
    int jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    bool json = false;
    bool trace = false;
    std::optional<std::string> drawsPath;
};

// Reads the arguments into `options`; returns the one line that names a bad
// one, or empty.
std::string ParseArguments(int argc, char** argv, CommandOptions& options);

// Whether an option before any "--" is `name`, by its name, a prefix only
// it has, or its letter.
bool Given(int argc, char** argv, std::string_view name);

// What --simulate takes: "a whole number of games from 1 up".
const std::string& GamesHelp();

// The help of --simulate --help.
std::string UsageText();

}  // namespace masu::sim
