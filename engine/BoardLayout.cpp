// The track, its squares for every length, where a piece stands on a square,
// the player panels and the player colours.
#include "engine/Board.h"

namespace masu {

namespace {

struct SeatColors {
    Color strong, light, marker;
    const char* word;
};

constexpr SeatColors kSeatColors[kMaxPlayers] = {
    {{255, 0, 0}, {255, 128, 128}, {128, 0, 0}, Listed("color", "赤")},
    {{0, 0, 255}, {128, 128, 255}, {0, 0, 128}, Listed("color", "青")},
    {{255, 255, 0}, {255, 255, 128}, {128, 128, 0}, Listed("color", "黄")},
    {{0, 255, 0}, {128, 255, 128}, {0, 128, 0}, Listed("color", "緑")},
};

bool IsSeat(int player) { return player >= 0 && player < kMaxPlayers; }

// Squares made at run time and the enlarged goal.
constexpr int kMadeSquareSize = 48;
constexpr int kGoalSize = 64;
constexpr int kRowStep = 56;
constexpr int kPanelStep = 144;

}  // namespace

Color PlayerColor(int player, bool strong) {
    if (!IsSeat(player)) return kBlack;
    return strong ? kSeatColors[player].strong : kSeatColors[player].light;
}

Color MarkerColor(int player) { return IsSeat(player) ? kSeatColors[player].marker : kBlack; }

std::string ColorName(int player, const Texts& texts) {
    return IsSeat(player) ? texts.Translate("color", kSeatColors[player].word) : "";
}

void PlaceIdleSquares(Screen& screen) {
    auto& squares = screen.squares;
    for (int k = 1; k <= 9; ++k) {
        squares[k].left = kRowStep * k + 24;
        squares[k].top = 16;
    }
    squares[10].left = 528;
    squares[10].top = 72;
    for (int k = 11; k <= kShortestTrack; ++k) {
        squares[k].left = 528 - kRowStep * (k - 11);
        squares[k].top = 128;
    }
}

void SetSquareCount(Screen& screen, int last) {
    if (last < kShortestTrack || last > kLongestTrack) return;
    auto& squares = screen.squares;
    const int highest = static_cast<int>(squares.size()) - 1;
    ResetEndSquare(screen, highest);
    for (int j = highest + 1; j <= last; ++j) {
        // Square j mirrors square 31 - j through the point (276, 128).
        const SquareLabel& mirror = squares[kLongestTrack + 1 - j];
        SquareLabel made;
        made.left = 552 - mirror.left;
        made.top = 256 - mirror.top;
        made.width = kMadeSquareSize;
        made.height = kMadeSquareSize;
        made.fontSize = squares[1].fontSize;
        squares.push_back(made);
    }
    for (int j = highest; j > last; --j) squares.pop_back();
    PlaceGoalSquare(screen, last);
}

namespace {

// Which way the track runs where a track of this length ends: -1 leftwards
// (the middle row, lengths 15 and 20), +1 rightwards (the bottom row, 25 and
// 30), 0 for lengths whose end square is left as it is.
int EndDirection(int length) {
    if (length == kTrackLengths[0] || length == kTrackLengths[1]) return -1;
    if (length == kTrackLengths[2] || length == kTrackLengths[3]) return 1;
    return 0;
}

}  // namespace

void ResetEndSquare(Screen& screen, int index) {
    auto& squares = screen.squares;
    const int direction = EndDirection(index);
    if (direction == 0 || index >= static_cast<int>(squares.size())) return;
    const SquareLabel& before = squares[index - 1];
    SquareLabel& end = squares[index];
    end.left = before.left + direction * kRowStep;
    end.top = before.top;
    end.width = kMadeSquareSize;
    end.height = kMadeSquareSize;
}

void PlaceGoalSquare(Screen& screen, int index) {
    auto& squares = screen.squares;
    const int direction = EndDirection(index);
    if (direction == 0 || index >= static_cast<int>(squares.size())) return;
    const SquareLabel& before = squares[index - 1];
    SquareLabel& goal = squares[index];
    // The goal keeps the 8-pixel gap to the square before it and grows away
    // from it, 8 pixels above and below the row.
    goal.left = direction < 0 ? before.left - 72 : before.left + kRowStep;
    goal.top = before.top - 8;
    goal.width = kGoalSize;
    goal.height = kGoalSize;
}

std::optional<Point> SquareAnchor(const Screen& screen, int player, int square) {
    const auto& squares = screen.squares;
    if (square < 0 || square >= static_cast<int>(squares.size())) return std::nullopt;
    // Four pieces share a square in a 2 x 2 grid: overlapping by half on an
    // ordinary square, side by side on the large start and goal.
    const bool large = square == 0 || square == static_cast<int>(squares.size()) - 1;
    const int offset = large ? 32 : 16;
    return Point{squares[square].left + (player & 1) * offset, squares[square].top + (player / 2) * offset};
}

void SetPanelCount(Screen& screen, int last) {
    if (last < 1 || last >= kMaxPlayers) return;
    auto& panels = screen.panels;
    const int highest = static_cast<int>(panels.size()) - 1;
    for (int i = highest + 1; i <= last; ++i) {
        PanelLabel made;
        made.left = panels[i - 1].left + kPanelStep;
        made.top = panels[i - 1].top;
        made.back = PlayerColor(i, false);
        panels.push_back(made);
    }
    for (int i = highest; i > last; --i) panels.pop_back();
}

void ClearSquareColors(Screen& screen) {
    for (auto& square : screen.squares) {
        if (square.back != kWhite) square.back = kWhite;
    }
}

}  // namespace masu
