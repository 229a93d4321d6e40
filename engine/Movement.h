// Movement: the die and the walks of the pieces. A roll walks the current
// player's piece square by square; an event move glides pieces straight to
// their new squares, all together. Every tick moves the pieces one frame.
// Writes the die, the steps and frames of a move, the positions and the
// pieces and rest markers on screen.
#pragma once

#include "engine/Table.h"

namespace masu {

// True while a die move or an event move has frames to go.
inline bool PiecesMoving(const GameState& s) { return (s.StepsLeft > 0 || s.EventMoving) && s.FramesLeft > 0; }

// The die starts spinning for the current player; a computer's stops by
// itself some ticks later.
void StartDie(Table& table);
// The die stops on a drawn roll, and the current player's piece starts to
// walk it.
void StopDie(Table& table);

// What a frame of movement finished.
enum class Frame { Moving, StepDone, Landed };
// Moves the pieces one frame. After the last frame of a step the piece
// stands on its square and walks on, or has landed; after the last frame of
// an event move the die button waits for OK.
Frame MoveOneFrame(Table& table);

// Starts one step of `player`'s piece: to the next square of a die move, or
// straight to `square` in an event move.
void StartStep(Table& table, int player, int square);
// The target of a move: the anchor of `player`'s piece on `square`.
void AimAt(Table& table, int player, int square);
// An event move of `player` by `delta` squares: reflected at the goal once,
// never behind the start.
void MovePlayerBy(Table& table, int player, int delta);
// The rest marker rides on its piece.
void SnapRestMarker(Table& table, int player);
// The light colour under a human's piece.
void HighlightCurrentSquare(Table& table);

}  // namespace masu
