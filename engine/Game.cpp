// The main window as designed, its load, and the random draws of the rules.
#include "engine/Game.h"

#include "engine/EventCatalogue.h"
#include "engine/Board.h"

#include <charconv>

namespace masu {

namespace {

// Designed places of the pieces: the 2 x 2 grid on the start square.
constexpr float kPieceHome[kMaxPlayers][2] = {{8, 8}, {40, 8}, {8, 40}, {40, 40}};

}  // namespace

Game::Game(RandomSource& random, Dialogs& dialogs, Speaker& speaker, const Texts& texts)
    : random_(&random), dialogs_(&dialogs), speaker_(&speaker), texts_(&texts),
      buttonCaptions_{Translate("die", kRollCaption), Translate("die", kStopCaption), Translate("die", kOkCaption)} {
    // The start square and squares 1 to 15 belong to the window's design.
    SquareLabel start;
    start.left = 8;
    start.top = 8;
    start.width = 65;
    start.height = 65;
    start.fontSize = kBigSquareFontPt;
    start.bold = true;
    screen_.squares.assign(kShortestTrack + 1, SquareLabel{});
    screen_.squares[0] = start;
    PlaceIdleSquares(screen_);

    screen_.panels.resize(2);
    for (int i = 0; i < 2; ++i) {
        screen_.panels[i].left = 8 + 144 * i;
        screen_.panels[i].back = PlayerColor(i, false);
    }
    for (int i = 0; i < kMaxPlayers; ++i) {
        screen_.pieces[i].left = kPieceHome[i][0];
        screen_.pieces[i].top = kPieceHome[i][1];
    }
    ShowButtonFace(ButtonFace::Roll);
}

void Game::Load() {
    SetSquareCount(screen_, kLongestTrack);
    SetPanelCount(screen_, kMaxPlayers - 1);
    BuildEventTable(state_);
    state_.FramesPerStep = kFramesPerStep;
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

int Game::DrawAnyPlayer() { return DrawIndex(state_.PlayerCount); }

int Game::DrawOtherPlayer() {
    const int drawn = DrawIndex(state_.PlayerCount - 1);
    return drawn >= state_.CurrentPlayer ? drawn + 1 : drawn;
}

int Game::DrawSquare() { return DrawIndex(state_.SquareCount + 1); }

int Game::SquareEventNumber(int square) const {
    const SquareLabel& label = screen_.squares[square];
    if (!label.tag.empty()) return ParseEventTag(label.tag);
    if (square == state_.SquareCount) return kGoalEvent;
    if (square == 0) return kStartEvent;
    return -1;
}

void Game::ShowButtonFace(ButtonFace face) {
    screen_.dieButton.face = face;
    screen_.dieButton.caption = buttonCaptions_[static_cast<int>(face)];
}

void Game::ShowPieceSquares() {
    const int seated = static_cast<int>(state_.Positions.size());
    for (int i = 0; i < kMaxPlayers; ++i) screen_.pieces[i].square = i < seated ? state_.Positions[i] : -1;
}

}  // namespace masu
