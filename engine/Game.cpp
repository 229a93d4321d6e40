// The main window as designed, its load, and the random draws of the rules.
#include "engine/Game.h"

#include <charconv>

namespace masu {

namespace {

// Designed places of the pieces: the 2 x 2 grid on the start square.
constexpr float kPieceHome[kMaxPlayers][2] = {{8, 8}, {40, 8}, {8, 40}, {40, 40}};

}  // namespace

Game::Game(RandomSource& random, Shell& shell) : random_(&random), shell_(&shell) {
    // The start square and squares 1 to 15 belong to the window's design.
    SquareLabel start;
    start.left = 8;
    start.top = 8;
    start.width = 65;
    start.height = 65;
    start.fontSize = kBigSquareFontPt;
    start.bold = true;
    screen.Label1.assign(16, SquareLabel{});
    screen.Label1[0] = start;
    PlaceIdleSquares();

    screen.Label2.resize(2);
    for (int i = 0; i < 2; ++i) {
        screen.Label2[i].left = 8 + 144 * i;
        screen.Label2[i].back = PlayerColor(i, false);
    }
    for (int i = 0; i < kMaxPlayers; ++i) {
        screen.Image1[i].left = kPieceHome[i][0];
        screen.Image1[i].top = kPieceHome[i][1];
    }
    screen.Command1.caption = "さいころ";
}

void Game::Load() {
    SetSquareCount(30);
    SetPanelCount(3);
    int total = 0;
    BuildEventTable(total);
    state.FramesPerStep = 8;
}

int ParseEventTag(const std::string& tag) {
    int number = -1;
    const auto [end, error] = std::from_chars(tag.data(), tag.data() + tag.size(), number);
    if (error != std::errc{} || end != tag.data() + tag.size()) return -1;
    return number;
}

int Game::DrawIndex(int n) {
    // The integer part of draw x n, kept below n whatever the source hands out.
    if (n <= 0) return 0;
    const int index = static_cast<int>(random_->Next() * n);
    return index < 0 ? 0 : (index >= n ? n - 1 : index);
}

int Game::DrawAnyPlayer() { return DrawIndex(state.PlayerCount); }

int Game::DrawOtherPlayer() {
    const int drawn = DrawIndex(state.PlayerCount - 1);
    return drawn >= state.CurrentPlayer ? drawn + 1 : drawn;
}

int Game::DrawSquare() { return DrawIndex(state.SquareCount + 1); }

int Game::SquareEventNumber(int square) const {
    const SquareLabel& label = screen.Label1[square];
    if (!label.tag.empty()) return ParseEventTag(label.tag);
    if (label.caption == "ゴール") return kGoalEvent;
    if (label.caption == "スタート") return kStartEvent;
    return -1;
}

}  // namespace masu
