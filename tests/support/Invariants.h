// What must hold of a game after every step: positions on the track, the
// track's length, rests, the panel colours and the die button's state.
#pragma once

#include <string>
#include <vector>

namespace masu {

class Game;

// Every rule that does not hold, in words; empty when all hold.
std::vector<std::string> CheckInvariants(const Game& game);

// Runs one tick. When the game said beforehand that the tick would change
// nothing, the state and the screen model must come out of it exactly as
// they went in: what changed all the same, in words, or empty.
std::string TickKeepingIdle(Game& game);

}  // namespace masu
