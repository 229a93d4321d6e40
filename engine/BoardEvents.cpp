// A square vanishes, and the blank turn comes and goes.
#include "engine/BoardEvents.h"

#include "engine/Board.h"
#include "engine/Movement.h"

#include <string>

namespace masu {

void ApplyBoardRemoval(Table& table, std::array<int, kMaxPlayers>& deltas, Sentence& text) {
    GameState& s = table.state;
    if (s.SquareCount <= kShortestTrack) {
        text = table.Translate("message", "マスを消滅させようとしましたがこれ以上減らせませんでした。");
        return;
    }
    ClearSquareColors(table.screen);
    const int vanishing = table.DrawIndex(s.SquareCount - 1) + 1;
    if (table.observer) table.observer->OnRemoved(vanishing);
    // A piece on the vanishing square glides back one square; pieces beyond
    // it keep their place on screen and are numbered one lower.
    for (int i = 0; i < s.PlayerCount; ++i) {
        if (s.Positions[i] == vanishing) {
            deltas[i] = -1;
        } else if (s.Positions[i] > vanishing) {
            --s.Positions[i];
        }
    }
    // Every square after the gap takes over from the next one, so the gap
    // stays on screen and the square before the old goal becomes the goal.
    auto& squares = table.screen.squares;
    for (int k = vanishing; k < s.SquareCount; ++k) {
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
    --s.SquareCount;
    HighlightCurrentSquare(table);
    text = table.Translate("message", "{square}マス目が消滅しました。", {{"square", std::to_string(vanishing)}});
}

void StartBlankTurn(Table& table) {
    GameState& s = table.state;
    for (int k = 1; k <= s.SquareCount; ++k) table.screen.squares[k].caption.clear();
    s.BlankTurnOwner = -1;
    s.BlankTurn = true;
    if (table.observer) table.observer->OnBlankTurn();
}

void LiftBlankTurn(Table& table) {
    GameState& s = table.state;
    s.BlankTurn = false;
    for (int k = 1; k < s.SquareCount; ++k) {
        const int event = ParseEventTag(table.screen.squares[k].tag);
        if (event >= 0 && event < kEventCount) table.screen.squares[k].caption = table.Translate("square", s.EventNames[event]);
    }
    table.screen.squares[s.SquareCount].caption = table.Translate("square", kGoalCaption);
}

}  // namespace masu
