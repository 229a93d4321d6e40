// Events that change the board itself: a square vanishes, and the blank turn
// in which every square reads as blank. (The redeal is a plain new deal.)
#include "engine/Game.h"

#include "engine/Board.h"

#include <string>

namespace masu {

void Game::ApplyBoardRemoval(std::array<int, kMaxPlayers>& deltas, Sentence& text) {
    if (state_.SquareCount <= kShortestTrack) {
        text = Translate("message", "マスを消滅させようとしましたがこれ以上減らせませんでした。");
        return;
    }
    ClearSquareColors(screen_);
    const int vanishing = DrawIndex(state_.SquareCount - 1) + 1;
    if (observer_) observer_->OnRemoved(vanishing);
    // A piece on the vanishing square glides back one square; pieces beyond
    // it keep their place on screen and are numbered one lower.
    for (int i = 0; i < state_.PlayerCount; ++i) {
        if (state_.Positions[i] == vanishing) {
            deltas[i] = -1;
        } else if (state_.Positions[i] > vanishing) {
            --state_.Positions[i];
        }
    }
    // Every square after the gap takes over from the next one, so the gap
    // stays on screen and the square before the old goal becomes the goal.
    auto& squares = screen_.squares;
    for (int k = vanishing; k < state_.SquareCount; ++k) {
        SquareLabel& to = squares[k];
        const SquareLabel& from = squares[k + 1];
        to.fontSize = from.fontSize;
        to.bold = from.bold;
        to.caption = from.caption;
        to.left = from.left;
        to.top = from.top;
        to.width = from.width;
        to.height = from.height;
        to.tag = from.tag;
    }
    squares.pop_back();
    --state_.SquareCount;
    HighlightCurrentSquare();
    text = Translate("message", "{square}マス目が消滅しました。", {{"square", std::to_string(vanishing)}});
}

void Game::StartBlankTurn() {
    for (int k = 1; k <= state_.SquareCount; ++k) screen_.squares[k].caption.clear();
    state_.BlankTurnOwner = -1;
    state_.BlankTurn = true;
    if (observer_) observer_->OnBlankTurn();
}

void Game::LiftBlankTurn() {
    state_.BlankTurn = false;
    for (int k = 1; k < state_.SquareCount; ++k) {
        const int event = ParseEventTag(screen_.squares[k].tag);
        if (event >= 0 && event < kEventCount) screen_.squares[k].caption = Translate("square", state_.EventNames[event]);
    }
    screen_.squares[state_.SquareCount].caption = Translate("square", kGoalCaption);
}

}  // namespace masu
