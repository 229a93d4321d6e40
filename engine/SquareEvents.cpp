// What a square does once its announcement is confirmed: moves of one, a
// drawn or every player, warps, swaps, gatherings, rests, someone else's
// turn, the board-changing events and the winner.
#include "engine/Game.h"

#include <string>

namespace masu {

namespace {

// Sound of an applied event: 101 good, 102 bad, 103 the rest.
int EventSound(int n) {
    if ((n >= 1 && n <= 6) || n == 15 || n == 16 || n == 32 || n == kGoalEvent) return 101;
    if ((n >= 8 && n <= 12) || (n >= 24 && n <= 28) || n == 30) return 102;
    return 103;
}

// Kanji numerals of the forward and backward squares, 1 to 5 and 15.
const char* Numeral(int squares) {
    switch (squares) {
    case 1: return "一";
    case 2: return "二";
    case 3: return "三";
    case 4: return "四";
    case 5: return "五";
    default: return "十五";
    }
}

constexpr int kToStart = -30;  // enough to reach the start from any square
constexpr const char* kNothingHere = "このマスはまだ作っていないので何も起こりません。";

enum Scope { kCurrent, kDrawn, kEveryone };

}  // namespace

void Game::ApplySquareEvent() {
    int n = 0;
    if (state.SurprisePending) {
        n = state.SurpriseEvent;
        state.SurprisePending = false;
        state.SurpriseEvent = 0;
    } else {
        n = SquareEventNumber(state.Positions[state.CurrentPlayer]);
    }
    if (observer_) observer_->OnApply(n);
    PlaySoundEffect(EventSound(n));

    const int c = state.CurrentPlayer;
    const auto& P = state.Positions;  // positions before the event
    const auto name = [this](int i) -> const std::string& { return state.PlayerNames[i]; };
    std::array<int, kMaxPlayers> deltas{};
    int common = 0;
    Scope scope = kCurrent;
    int drawn = 0;
    std::string text;

    switch (n) {
    case 1: case 2: case 3: case 4: case 5: case 6: {
        static constexpr int kForward[7] = {0, 15, 5, 4, 3, 2, 1};
        common = kForward[n];
        text = std::string(Numeral(common)) + "マス進みました。";
        break;
    }
    case 7:
        text = "何も起こりませんでした。";
        break;
    case 8: case 9: case 10: case 11: case 12:
        common = -(n - 7);
        text = std::string(Numeral(n - 7)) + "マス戻りました。";
        break;
    case 15:
        common = 3;
        scope = kEveryone;
        text = "全員三マス進みました。";
        break;
    case 16:
        drawn = DrawAnyPlayer();
        common = 3;
        scope = kDrawn;
        text = name(drawn) + "さんが三マス進みました。";
        break;
    case 17:
        drawn = DrawOtherPlayer();
        deltas[c] = P[drawn] - P[c];
        text = name(drawn) + "さんのいる所へ行きました。";
        break;
    case 18:
        // Someone's turn: the drawn player (maybe the same one) begins next.
        state.ExtraTurn = true;
        screen.Label2[c].back = PlayerColor(c, false);
        state.CurrentPlayer = DrawAnyPlayer();
        text = "次は" + name(state.CurrentPlayer) + "さんの番になります。";
        break;
    case 19:
        drawn = DrawOtherPlayer();
        deltas[drawn] = P[c] - P[drawn];
        text = name(drawn) + "さんを呼び寄せました。";
        break;
    case 20:
        drawn = DrawOtherPlayer();
        deltas[c] = P[drawn] - P[c];
        deltas[drawn] = P[c] - P[drawn];
        text = name(drawn) + "さんと位置を入れ替えました。";
        break;
    case 21:
        for (int i = 0; i < state.PlayerCount; ++i) deltas[i] = P[c] - P[i];
        text = "全員" + std::to_string(P[c]) + "マス目に集合しました。";
        break;
    case 22: {
        const int square = DrawSquare();
        deltas[c] = square - P[c];
        text = std::to_string(square) + "マス目にワープしました。";
        break;
    }
    case 23:
        DealSquareEvents();
        text = "マスが再配置されました。";
        break;
    case 24:
        drawn = DrawAnyPlayer();
        common = -3;
        scope = kDrawn;
        text = name(drawn) + "さんが三マス戻りました。";
        break;
    case 25:
        drawn = DrawAnyPlayer();
        text = name(drawn) + (state.Rests[drawn] == 0 ? "さんが一回休みになりました。"
                                                       : "さんはさらに休みが一回増えました。");
        AddRests(drawn, 1);
        break;
    case 26:
        drawn = DrawAnyPlayer();
        common = kToStart;
        scope = kDrawn;
        text = name(drawn) + "さんがふりだしに戻りました。";
        break;
    case 27:
        common = -3;
        scope = kEveryone;
        text = "全員三マス戻りました。";
        break;
    case 28:
        common = kToStart;
        text = "ふりだしに戻りました。";
        break;
    case 29:
        for (int i = 0; i < state.PlayerCount; ++i) deltas[i] = DrawSquare() - P[i];
        text = "全員どこかへワープしました。";
        break;
    case 30:
        common = kToStart;
        scope = kEveryone;
        text = "全員ふりだしに戻りました。";
        break;
    case 31:
        ApplyBoardRemoval(deltas, text);
        break;
    case 32:
        for (int i = 0; i < state.PlayerCount; ++i) deltas[i] = state.SquareCount - P[i];
        text = "全員ゴール上に移動しました。";
        break;
    case 33:
        StartBlankTurn();
        text = "一ターンの間すべて空白マスになります。";
        break;
    case kGoalEvent:
        DeclareWinner();
        return;
    default:  // 0, 13, 14 and 34 are settled on landing
        text = kNothingHere;
        break;
    }

    // Deltas are known from the positions before the event; only now do the
    // pieces start to move, all together.
    if (common != 0) {
        for (int i = 0; i < state.PlayerCount; ++i) {
            const bool affected = scope == kEveryone || (scope == kCurrent && i == state.CurrentPlayer) ||
                                  (scope == kDrawn && i == drawn);
            if (affected) deltas[i] = common;
        }
    }
    bool moves = false;
    for (int i = 0; i < state.PlayerCount; ++i) moves = moves || deltas[i] != 0;
    if (moves) {
        state.PendingMessage = text;
        for (int i = 0; i < state.PlayerCount; ++i) {
            if (deltas[i] != 0) MovePlayerBy(i, deltas[i]);
        }
    } else {
        screen.Label3 = text;
        AwaitOk(2);
    }
}

void Game::MovePlayerBy(int player, int delta) {
    state.EventMoving = true;
    int target = state.Positions[player] + delta;
    // One reflection at the goal, and never behind the start.
    if (target > state.SquareCount) target = 2 * state.SquareCount - target;
    if (target < 0) target = 0;
    state.Positions[player] = target;
    StartStep(player, target);
}

void Game::AddRests(int player, int count) {
    state.Rests[player] += count;
    SnapRestMarker(player);
    screen.Label6[player].visible = true;
}

}  // namespace masu
