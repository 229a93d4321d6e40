// Dealing: the events dealt to the squares by their weights, what a
// surprise square turns into, and the shuffle of the seats. Writes the
// squares' captions and tags, the event table, the surprise and the seats.
#pragma once

#include "engine/Table.h"

namespace masu {

// Deals an event to every inner square and captions the start and the goal.
void DealSquareEvents(Table& table);
// Draws the event a surprise square turns into; it is applied on the OK.
void PickSurpriseEvent(Table& table);
// A hundred swaps of two drawn seats, with their kinds and names.
void ShufflePlayers(Table& table);

}  // namespace masu
