// What must hold of a game after every step: positions on the track, the
// track's length, rests, the panel colours and the die button's state.
#pragma once

#include <string>
#include <vector>

namespace masu {

class Game;

// Every rule that does not hold, in words; empty when all hold.
std::vector<std::string> CheckInvariants(const Game& game);

}  // namespace masu
