// Square events: what a square does once its announcement is confirmed.
// The plain moves the catalogue lists (of the player, a drawn one or
// everyone) and the events that do more: warps, swaps, gatherings, rests,
// someone else's turn, the board events and, on the goal, the winner.
#pragma once

#include "engine/Table.h"

namespace masu {

// Applies the event of the current player's square, or the surprise drawn
// for it: the pieces it moves start to glide, or the die button waits for
// the OK that ends the turn, or the game has its winner.
void ApplySquareEvent(Table& table);
// `player` rests `count` more turns; the rest marker shows on the piece.
void AddRests(Table& table, int player, int count);
// The current player wins, and the game stops.
void DeclareWinner(Table& table);

}  // namespace masu
