// Whether a game can still be won. Some deals leave no way to the goal: every
// square a roll can reach sends the piece back where it came from, so by the
// rules the game goes on for ever. Tools that play many games tell such a
// dead board from a game that broke a rule by asking here.
#pragma once

#include "engine/Game.h"

namespace masu {

// True while a game runs and every piece stands on its square: no die move
// or event move under way and no landed square's event waiting for its OK.
bool PiecesAtRest(const Game& game);

// False only when no sequence of rolls and events can bring any piece onto
// the goal with a die move any more, from where the pieces stand and
// whatever the draws are. The game's own rules are played to find out, on
// copies of the game. A game not at rest, or one whose board could change in
// more ways than are followed here, counts as one that can be won.
bool GoalReachable(const Game& game);

}  // namespace masu
