// The turn cycle: a game from its start to its winner. The start through
// the setup dialog, every turn's beginning and end, the die button, the
// landing on a square, and the tick that drives them all. Writes whose turn
// it is, the turn's messages and panels, and what the die button does next.
#pragma once

#include "engine/Movement.h"
#include "engine/Table.h"

namespace masu {

// Starts a game from the setup dialog: a new one, or one on the same
// conditions as the last. A cancelled dialog leaves the board cleared.
enum class Start { NewGame, SameConditions };
void StartGame(Table& table, Start start);
void BeginTurn(Table& table);
// The die button: confirms the waiting OK, or starts or stops the die.
void PressDieButton(Table& table);
// The piece has walked its roll: the square is announced, and its event
// waits for the OK (a few events are settled at once).
void LandOnSquare(Table& table);
// The next player's turn, or the next round's.
void EndTurn(Table& table);
// The computer plays `seat` from now on, taking over the turn where it
// stands when it is the seat's: a press the person was asked for comes
// by itself, as it would for a computer seat.
void HandSeatToComputer(Table& table, int seat);
// One tick of the game loop: the die spins, the pieces move one frame, and
// the die button presses itself for computer players and confirmations.
// Does nothing when the game waits for a person.
void RunTick(Table& table);

// True when the next tick would change nothing: no game runs, or the game
// waits for a person's click with nothing moving or counting down.
inline bool TickIsIdle(const GameState& s) { return !s.Rolling && !PiecesMoving(s) && s.AutoPressTicks <= 0; }

}  // namespace masu
