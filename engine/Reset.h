// Resets: stopping a game, clearing the board for a new one, forgetting the
// setup, and the playing or idle states of the Game menu and the pieces.
#pragma once

#include "engine/Table.h"

namespace masu {

enum class ResetMode { StopGame = 0, ClearBoard = 1, ForgetSetup = 2 };
enum class Controls { Menus = 0, Pieces = 1 };

// StopGame keeps the board and the setup for a rematch; ClearBoard readies
// the board for a new game; ForgetSetup forgets the seats and the track.
void ResetGame(Table& table, ResetMode mode);
// The Game menu's items, or the pieces' visibility, for a game that runs
// (`playing`) or none.
void SetGameControls(Table& table, bool playing, Controls group);

}  // namespace masu
