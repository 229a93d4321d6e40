// The 35 square events with their captions, dealing weights and sounds, the
// deal of events to the squares, the surprise draw and the shuffle of the
// seats.
#include "engine/Game.h"

#include "engine/EventCatalogue.h"

#include <utility>

namespace masu {

namespace {

struct CatalogueEntry {
    const char* caption;
    int base;     // weight at difficulty 0
    int perStep;  // added per difficulty step
    Sound sound;  // played when the event is applied
};

constexpr Sound G = Sound::Good, B = Sound::Bad, P = Sound::Plain;

constexpr CatalogueEntry kCatalogue[kEventCount] = {
    {"もう一度サイコロをふる", 3, 0, P},    // 0 roll again
    {"十五マス進む", 1, 0, G},              // 1
    {"五マス進む", 2, -1, G},               // 2
    {"四マス進む", 2, 0, G},                // 3
    {"三マス進む", 3, 0, G},                // 4
    {"二マス進む", 4, 0, G},                // 5
    {"一マス進む", 4, 0, G},                // 6
    {"", 6, -3, P},                         // 7 blank square
    {"一マス戻る", 4, 0, B},                // 8
    {"二マス戻る", 4, 0, B},                // 9
    {"三マス戻る", 3, 0, B},                // 10
    {"四マス戻る", 2, 0, B},                // 11
    {"五マス戻る", 0, 1, B},                // 12
    {"一回休み", 7, 0, P},                  // 13
    {"二回休み", 3, 0, P},                  // 14
    {"全員三マス進む", 2, -1, G},           // 15
    {"誰かが三マス進む", 2, -1, G},         // 16
    {"誰かの所へ行く", 1, 1, P},            // 17
    {"誰かの番になる", 1, 1, P},            // 18
    {"誰かを呼び寄せる", 1, 1, P},          // 19
    {"誰かと位置入れ替え", 1, 1, P},        // 20
    {"全員ここに集合", 1, 1, P},            // 21
    {"どこかへワープ", 1, 2, P},            // 22
    {"マス再配置", 0, 3, P},                // 23 redeal
    {"誰かが三マス戻る", 1, 1, B},          // 24
    {"誰かが一回休み", 1, 1, B},            // 25
    {"誰かがふりだしに戻る", 1, 1, B},      // 26
    {"全員三マス戻る", 0, 1, B},            // 27
    {"ふりだしに戻る", 1, 3, B},            // 28
    {"全員どこかへワープ", 0, 2, P},        // 29
    {"全員ふりだしに戻る", 0, 0, B},        // 30 only by surprise
    {"どこかのマスが消滅", 1, 1, P},        // 31 a square vanishes
    {"全員ゴール上に移動", 0, 0, G},        // 32 only by surprise
    {"一ターンの間全て空白マス", 1, 1, P},  // 33 blank turn
    {"何かが起こる", 1, 3, P},              // 34 surprise
};

}  // namespace

int BuildEventTable(GameState& state) {
    int total = 0;
    for (int e = 0; e < kEventCount; ++e) {
        state.EventWeights[e] = kCatalogue[e].base + kCatalogue[e].perStep * state.Difficulty;
        state.EventNames[e] = kCatalogue[e].caption;
        total += state.EventWeights[e];
    }
    return total;
}

Sound AppliedSound(int event) {
    if (event >= 0 && event < kEventCount) return kCatalogue[event].sound;
    return event == kGoalEvent ? Sound::Good : Sound::Plain;
}

void Game::DealSquareEvents() {
    auto& squares = screen_.Label1;
    squares[0].caption = kStartCaption;
    SquareLabel& goal = squares.back();
    goal.fontSize = kBigSquareFontPt;
    goal.bold = true;
    goal.caption = kGoalCaption;
    const int total = BuildEventTable(state_);
    const int last = static_cast<int>(squares.size()) - 1;
    std::vector<int> dealt;
    if (observer_) dealt.reserve(last);
    for (int i = 1; i < last; ++i) {
        // Walk the weights: event e comes up with weight(e) / total.
        int r = DrawIndex(total) + 1;
        int chosen = kEventCount - 1;
        for (int e = 0; e < kEventCount; ++e) {
            r -= state_.EventWeights[e];
            if (r <= 0) {
                chosen = e;
                break;
            }
        }
        squares[i].caption = state_.EventNames[chosen];
        squares[i].tag = std::to_string(chosen);
        if (observer_) dealt.push_back(chosen);
    }
    if (observer_) observer_->OnDeal(dealt);
}

void Game::PickSurpriseEvent() {
    state_.SurpriseEvent = Number(kSurpriseEvents[DrawIndex(static_cast<int>(kSurpriseEvents.size()))]);
    state_.SurprisePending = true;
    if (observer_) observer_->OnSurprise(state_.SurpriseEvent);
}

void Game::ShufflePlayers() {
    for (int round = 0; round < 100; ++round) {
        const int a = DrawIndex(state_.PlayerCount);
        const int b = DrawIndex(state_.PlayerCount);
        const bool com = state_.IsCom[a];
        state_.IsCom[a] = state_.IsCom[b];
        state_.IsCom[b] = com;
        std::swap(state_.PlayerNames[a], state_.PlayerNames[b]);
    }
}

}  // namespace masu
