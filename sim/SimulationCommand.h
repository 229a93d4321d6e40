// The command line of a simulation: `masumeguri --simulate GAMES [options]`
// plays games of computer seats without a window and prints what happened.
#pragma once

#include <ostream>

namespace masu::sim {

// True when --simulate is among the arguments.
bool IsSimulationCommand(int argc, char** argv);

// Runs the simulation the arguments ask for, writing the summary, the JSON
// or the game's log to `out` and errors (and, on a terminal, progress) to
// `err`. Returns the exit status: 0 done (games given up on dead boards
// included), 1 a game found no winner on a board where it could, or the
// results could not be written, 2 bad options or draws, 3 the draws ran
// out, 130, 143 or 129 stopped by SIGINT, SIGTERM or SIGHUP, with the
// figures (or the log) so far.
int RunSimulationCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace masu::sim
