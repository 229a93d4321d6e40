// What a square does once its announcement is confirmed: moves of one, a
// drawn or every player, warps, swaps, gatherings, rests, someone else's
// turn, the board-changing events and the winner.
#include "engine/Game.h"

#include "engine/EventCatalogue.h"
#include "engine/Board.h"

#include <string>

namespace masu {

namespace {

// What a move of the forward and backward squares says, 1 to 5 and 15
// squares: each number is a sentence of its own, so that every language
// writes its numbers its own way.
const char* ForwardText(int squares) {
    switch (squares) {
    case 1: return Listed("message", "一マス進みました。");
    case 2: return Listed("message", "二マス進みました。");
    case 3: return Listed("message", "三マス進みました。");
    case 4: return Listed("message", "四マス進みました。");
    case 5: return Listed("message", "五マス進みました。");
    default: return Listed("message", "十五マス進みました。");
    }
}

const char* BackText(int squares) {
    switch (squares) {
    case 1: return Listed("message", "一マス戻りました。");
    case 2: return Listed("message", "二マス戻りました。");
    case 3: return Listed("message", "三マス戻りました。");
    case 4: return Listed("message", "四マス戻りました。");
    default: return Listed("message", "五マス戻りました。");
    }
}

constexpr const char* kNothingHere = Listed("message", "このマスはまだ作っていないので何も起こりません。");

enum Scope { kCurrent, kDrawn, kEveryone };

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
    int common = 0;
    Scope scope = kCurrent;
    int drawn = 0;
    std::string text;

    switch (static_cast<Event>(n)) {
    case Event::Forward15: case Event::Forward5: case Event::Forward4:
    case Event::Forward3: case Event::Forward2: case Event::Forward1: {
        static constexpr int kForward[Number(Event::Forward1) + 1] = {0, 15, 5, 4, 3, 2, 1};
        common = kForward[n];
        text = Translate("message", ForwardText(common));
        break;
    }
    case Event::Blank:
        text = Translate("message", "何も起こりませんでした。");
        break;
    case Event::Back1: case Event::Back2: case Event::Back3: case Event::Back4: case Event::Back5: {
        const int back = n - Number(Event::Blank);
        common = -back;
        text = Translate("message", BackText(back));
        break;
    }
    case Event::AllForward3:
        common = 3;
        scope = kEveryone;
        text = Translate("message", "全員三マス進みました。");
        break;
    case Event::SomeoneForward3:
        drawn = DrawAnyPlayer();
        common = 3;
        scope = kDrawn;
        text = about(drawn, Listed("message", "{name}さんが三マス進みました。"));
        break;
    case Event::GoToSomeone:
        drawn = DrawOtherPlayer();
        deltas[c] = P[drawn] - P[c];
        text = about(drawn, Listed("message", "{name}さんのいる所へ行きました。"));
        break;
    case Event::SomeonesTurn:
        // Someone's turn: the drawn player (maybe the same one) begins next.
        state_.ExtraTurn = true;
        screen_.Label2[c].back = PlayerColor(c, false);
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
    case Event::SomeoneBack3:
        drawn = DrawAnyPlayer();
        common = -3;
        scope = kDrawn;
        text = about(drawn, Listed("message", "{name}さんが三マス戻りました。"));
        break;
    case Event::SomeoneRests:
        drawn = DrawAnyPlayer();
        text = about(drawn, state_.Rests[drawn] == 0 ? Listed("message", "{name}さんが一回休みになりました。")
                                                     : Listed("message", "{name}さんはさらに休みが一回増えました。"));
        AddRests(drawn, 1);
        break;
    case Event::SomeoneToStart:
        drawn = DrawAnyPlayer();
        common = kBackToStart;
        scope = kDrawn;
        text = about(drawn, Listed("message", "{name}さんがふりだしに戻りました。"));
        break;
    case Event::AllBack3:
        common = -3;
        scope = kEveryone;
        text = Translate("message", "全員三マス戻りました。");
        break;
    case Event::ToStart:
        common = kBackToStart;
        text = Translate("message", "ふりだしに戻りました。");
        break;
    case Event::AllWarp:
        for (int i = 0; i < state_.PlayerCount; ++i) deltas[i] = DrawSquare() - P[i];
        text = Translate("message", "全員どこかへワープしました。");
        break;
    case Event::AllToStart:
        common = kBackToStart;
        scope = kEveryone;
        text = Translate("message", "全員ふりだしに戻りました。");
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

    // Deltas are known from the positions before the event; only now do the
    // pieces start to move, all together.
    if (common != 0) {
        for (int i = 0; i < state_.PlayerCount; ++i) {
            const bool affected = scope == kEveryone || (scope == kCurrent && i == state_.CurrentPlayer) ||
                                  (scope == kDrawn && i == drawn);
            if (affected) deltas[i] = common;
        }
    }
    bool moves = false;
    for (int i = 0; i < state_.PlayerCount; ++i) moves = moves || deltas[i] != 0;
    if (moves) {
        state_.PendingMessage = text;
        for (int i = 0; i < state_.PlayerCount; ++i) {
            if (deltas[i] != 0) MovePlayerBy(i, deltas[i]);
        }
    } else {
        screen_.Label3 = text;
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
    screen_.Label6[player].visible = true;
}

}  // namespace masu
