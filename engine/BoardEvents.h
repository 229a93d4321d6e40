// Board events: the events that change the board itself. A square vanishes
// (the track closes up behind it), and in a blank turn every square reads
// as blank until the end of its owner's next turn. (The redeal is a plain
// new deal.) Writes the squares, the goal's index, the positions beyond a
// vanished square and the blank turn.
#pragma once

#include "engine/Table.h"

#include <array>
#include <string>

namespace masu {

// A drawn inner square vanishes, unless the track is as short as it goes. A
// piece on it is to glide back one square (its entry of `deltas`); `text` is
// what the message line says.
void ApplyBoardRemoval(Table& table, std::array<int, kMaxPlayers>& deltas, Sentence& text);
// Every square but the start reads as blank; its owner is fixed at the end
// of the turn.
void StartBlankTurn(Table& table);
// The squares read as their events again.
void LiftBlankTurn(Table& table);

}  // namespace masu
