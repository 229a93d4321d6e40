// The command line of the game. Each option is one row of a table, so new
// options are added in one place: a name, an optional value, a line of help
// and what it sets.
#pragma once

#include "cli/CommandLine.h"
#include "engine/Wording.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace masu::cli {

inline constexpr int kMostRooms = 256;

struct GameOptions {
    bool help = false;
    bool version = false;
    std::optional<std::uint64_t> seed;  // none: seed from the clock
    std::optional<std::string> drawsPath;  // a recorded game's draws to play again
    // Hosting a game for windows on other machines, without a window; the
    // rest of the host's options are none where not given.
    bool host = false;
    std::optional<std::uint16_t> port;   // 0: any free port
    std::optional<std::string> listen;   // the address to listen on
    std::optional<std::vector<bool>> players;  // each seat played by the computer or not
    std::optional<int> track;            // one of the track lengths
    std::optional<int> difficulty;       // 0 easy, 1 normal, 2 hard
    std::optional<int> pace;             // the speed: 0 fast, 1 normal, 2 slow
    std::optional<int> rooms;            // how many rooms of that setup, 1 to kMostRooms
    // Joining a hosted game: its invitation, and the seat asked for (from 0).
    std::optional<std::string> join;
    std::optional<int> player;
    std::optional<std::string> logPath;  // where a window writes the log of a game over the network
    std::vector<std::string> qtArguments;  // Qt's own options, for Qt: "-platform", "offscreen"
};

using GameOption = Option<GameOptions>;

// The options the game knows, in the order the help lists them.
const std::vector<GameOption>& GameOptionTable();

struct ParsedOptions {
    GameOptions options;
    std::string error;  // one line naming the bad option; empty when all is well
};

// Reads argv[1..argc-1]: Qt's standard options (cli/QtOptions.h) go to
// qtArguments, the rest are the game's own. Values follow their option as
// the next argument or after '=' ("--seed 7", "--seed=7").
ParsedOptions ParseGameOptions(int argc, const char* const* argv);

// The text of --help, in the language of `texts`.
std::string GameUsageText(const Texts& texts = OwnTexts());

}  // namespace masu::cli
