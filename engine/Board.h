// The board over the screen model: where the squares of every track length
// stand, where a piece stands on a square, the player panels, the square
// colours and the die face. No turn logic lives here.
#pragma once

#include "engine/GameState.h"
#include "engine/Screen.h"

#include <optional>

namespace masu {

// Squares 1 to 15 in their designed places.
void PlaceIdleSquares(Screen& screen);
// Makes `last` the goal: squares are made or destroyed up to it. A length
// that is not a track length changes nothing.
void SetSquareCount(Screen& screen, int last);
// The square that ends a track of length `index` gets its place in the row.
void ResetEndSquare(Screen& screen, int index);
// The enlarged goal at the end of a track of length `index`.
void PlaceGoalSquare(Screen& screen, int index);

// Where `player`'s piece stands on `square`; none outside the track.
struct Point {
    int x = 0, y = 0;
};
std::optional<Point> SquareAnchor(const Screen& screen, int player, int square);

// Panels 0 to `last`, made or destroyed; a count outside the seats changes nothing.
void SetPanelCount(Screen& screen, int last);
// Every player's panel text: kind, name, square and rests.
void RefreshPanels(Screen& screen, const GameState& state, const Texts& texts = OwnTexts());
void ClearSquareColors(Screen& screen);

// Draws `face` on the die; face 1 shows a red pip, or a blue one for the
// step backwards.
void DrawDie(DieSurface& die, int face, bool backward);

}  // namespace masu
