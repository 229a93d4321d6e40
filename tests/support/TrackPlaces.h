// Where every square of the track stands, as the board is drawn, for each
// of the four track lengths: the core tests read it off the screen model,
// the window tests off the painted board.
#pragma once

#include <array>

namespace masu {

struct SquarePlace {
    int left, top, size;  // the square is size by size pixels
};

// The top-left corners of squares 0 to 30 of the full track; the goal
// stands apart from its square's place.
inline constexpr std::array<std::array<int, 2>, 31> kTrackCorners{{
    {8, 8},     {80, 16},   {136, 16},  {192, 16},  {248, 16},  {304, 16},  {360, 16},  {416, 16},
    {472, 16},  {528, 16},  {528, 72},  {528, 128}, {472, 128}, {416, 128}, {360, 128}, {304, 128},
    {248, 128}, {192, 128}, {136, 128}, {80, 128},  {24, 128},  {24, 184},  {24, 240},  {80, 240},
    {136, 240}, {192, 240}, {248, 240}, {304, 240}, {360, 240}, {416, 240}, {472, 240},
}};

// Square `k` of a track whose goal is square `length` (15, 20, 25 or 30).
constexpr SquarePlace ExpectedSquare(int length, int k) {
    if (k == length) {
        switch (length) {
        case 15: return {288, 120, 64};
        case 20: return {8, 120, 64};
        case 25: return {192, 232, 64};
        default: return {472, 232, 64};
        }
    }
    const int size = k == 0 ? 65 : k < 15 ? 49 : 48;
    return {kTrackCorners[k][0], kTrackCorners[k][1], size};
}

}  // namespace masu
