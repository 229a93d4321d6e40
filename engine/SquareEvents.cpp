// What a square does once its announcement is confirmed: the plain moves
// the catalogue lists (of the player, a drawn one or everyone), and the
// events that do more: warps, swaps, gatherings, rests, someone else's turn,
// the board-changing events and the winner.
#include "engine/Game.h"

#include "engine/EventCatalogue.h"
#include "engine/Board.h"

#include <string>

namespace masu {

namespace {

constexpr const char* kNothingHere = Listed("message", "このマスはまだ作っていないので何も起こりません。");

}  // namespace

void Game::ApplySquareEvent() {
    int n = 0;
    if (state_.SurprisePending) {
        n = state_.SurpriseEvent;
        state_.SurprisePending = false;
        state_.SurpriseEvent = 0;
    } else {
        n = SquareEventNumber(state_.Positions[state_.CurrentPlayer]);
    }
    if (observer_) observer_->OnApply(n);
    PlaySoundEffect(AppliedSound(n));

    const int c = state_.CurrentPlayer;
    const auto& P = state_.Positions;  // positions before the event
    // A message about player i, with the name in it.
    const auto about = [this](int i, std::string_view source) {
        return Translate("message", source, {{"name", state_.PlayerNames[i]}});
    };
    std::array<int, kMaxPlayers> deltas{};
    Sentence text;

    if (const EventMove move = PlainMove(n); *move.message != '\0') {
        const int drawn = move.movers == Movers::Drawn ? DrawAnyPlayer() : -1;
        text = drawn >= 0 ? about(drawn, move.message) : Translate("message", move.message);
        for (int i = 0; i < state_.PlayerCount; ++i) {
            const bool moves = move.movers == Movers::Everyone || (move.movers == Movers::Mover && i == c) ||
                               (move.movers == Movers::Drawn && i == drawn);
            if (moves) deltas[i] = move.squares;
        }
    } else {
        int drawn = 0;
        switch (static_cast<Event>(n)) {
        case Event::GoToSomeone:
            drawn = DrawOtherPlayer();
            deltas[c] = P[drawn] - P[c];
            text = about(drawn, Listed("message", "{name}さんのいる所へ行きました。"));
            break;
        case Event::SomeonesTurn:
            // Someone's turn: the drawn player (maybe the same one) begins next.
            state_.ExtraTurn = true;
            screen_.panels[c].back = PlayerColor(c, false);
            state_.CurrentPlayer = DrawAnyPlayer();
            text = about(state_.CurrentPlayer, Listed("message", "次は{name}さんの番になります。"));
            break;
        case Event::CallSomeone:
            drawn = DrawOtherPlayer();
            deltas[drawn] = P[c] - P[drawn];
            text = about(drawn, Listed("message", "{name}さんを呼び寄せました。"));
            break;
        case Event::SwapWithSomeone:
            drawn = DrawOtherPlayer();
            deltas[c] = P[drawn] - P[c];
            deltas[drawn] = P[c] - P[drawn];
            text = about(drawn, Listed("message", "{name}さんと位置を入れ替えました。"));
            break;
        case Event::AllGatherHere:
            for (int i = 0; i < state_.PlayerCount; ++i) deltas[i] = P[c] - P[i];
            text = Translate("message", "全員{square}マス目に集合しました。", {{"square", std::to_string(P[c])}});
            break;
        case Event::Warp: {
            const int square = DrawSquare();
            deltas[c] = square - P[c];
            text = Translate("message", "{square}マス目にワープしました。", {{"square", std::to_string(square)}});
            break;
        }
        case Event::Redeal:
            DealSquareEvents();
            text = Translate("message", "マスが再配置されました。");
            break;
        case Event::SomeoneRests:
            drawn = DrawAnyPlayer();
            text = about(drawn, state_.Rests[drawn] == 0 ? Listed("message", "{name}さんが一回休みになりました。")
                                                         : Listed("message", "{name}さんはさらに休みが一回増えました。"));
            AddRests(drawn, 1);
            break;
        case Event::AllWarp:
            for (int i = 0; i < state_.PlayerCount; ++i) deltas[i] = DrawSquare() - P[i];
            text = Translate("message", "全員どこかへワープしました。");
            break;
        case Event::SquareVanishes:
            ApplyBoardRemoval(deltas, text);
            break;
        case Event::AllToGoal:
            for (int i = 0; i < state_.PlayerCount; ++i) deltas[i] = state_.SquareCount - P[i];
            text = Translate("message", "全員ゴール上に移動しました。");
            break;
        case Event::BlankTurn:
            StartBlankTurn();
            text = Translate("message", "一ターンの間すべて空白マスになります。");
            break;
        case Event::Goal:
            DeclareWinner();
            return;
        default:  // rolling again, rests and surprises are settled on landing
            text = Translate("message", kNothingHere);
            break;
        }
    }

    // Deltas are known from the positions before the event; only now do the
    // pieces start to move, all together.
    bool moves = false;
    for (int i = 0; i < state_.PlayerCount; ++i) moves = moves || deltas[i] != 0;
    if (moves) {
        state_.PendingMessage = text;
        for (int i = 0; i < state_.PlayerCount; ++i) {
            if (deltas[i] != 0) MovePlayerBy(i, deltas[i]);
        }
    } else {
        screen_.messageLine = text;
        AwaitOk(AfterOk::EndTurn);
    }
}

void Game::MovePlayerBy(int player, int delta) {
    state_.EventMoving = true;
    int target = state_.Positions[player] + delta;
    // One reflection at the goal, and never behind the start.
    if (target > state_.SquareCount) target = 2 * state_.SquareCount - target;
    if (target < 0) target = 0;
    state_.Positions[player] = target;
    StartStep(player, target);
}

void Game::AddRests(int player, int count) {
    state_.Rests[player] += count;
    SnapRestMarker(player);
    screen_.restMarkers[player].visible = true;
}

}  // namespace masu
