// The 35 square events with their captions and dealing weights, the deal of
// events to the squares, the surprise draw and the shuffle of the seats.
#include "engine/Game.h"

#include <utility>

namespace masu {

namespace {

struct CatalogueEntry {
    const char* caption;
    int base;     // weight at difficulty 0
    int perStep;  // added per difficulty step
};

constexpr CatalogueEntry kCatalogue[kEventCount] = {
    {"もう一度サイコロをふる", 3, 0},      // 0 roll again
    {"十五マス進む", 1, 0},                // 1
    {"五マス進む", 2, -1},                 // 2
    {"四マス進む", 2, 0},                  // 3
    {"三マス進む", 3, 0},                  // 4
    {"二マス進む", 4, 0},                  // 5
    {"一マス進む", 4, 0},                  // 6
    {"", 6, -3},                           // 7 blank square
    {"一マス戻る", 4, 0},                  // 8
    {"二マス戻る", 4, 0},                  // 9
    {"三マス戻る", 3, 0},                  // 10
    {"四マス戻る", 2, 0},                  // 11
    {"五マス戻る", 0, 1},                  // 12
    {"一回休み", 7, 0},                    // 13
    {"二回休み", 3, 0},                    // 14
    {"全員三マス進む", 2, -1},             // 15
    {"誰かが三マス進む", 2, -1},           // 16
    {"誰かの所へ行く", 1, 1},              // 17
    {"誰かの番になる", 1, 1},              // 18
    {"誰かを呼び寄せる", 1, 1},            // 19
    {"誰かと位置入れ替え", 1, 1},          // 20
    {"全員ここに集合", 1, 1},              // 21
    {"どこかへワープ", 1, 2},              // 22
    {"マス再配置", 0, 3},                  // 23 redeal
    {"誰かが三マス戻る", 1, 1},            // 24
    {"誰かが一回休み", 1, 1},              // 25
    {"誰かがふりだしに戻る", 1, 1},        // 26
    {"全員三マス戻る", 0, 1},              // 27
    {"ふりだしに戻る", 1, 3},              // 28
    {"全員どこかへワープ", 0, 2},          // 29
    {"全員ふりだしに戻る", 0, 0},          // 30 only by surprise
    {"どこかのマスが消滅", 1, 1},          // 31 a square vanishes
    {"全員ゴール上に移動", 0, 0},          // 32 only by surprise
    {"一ターンの間全て空白マス", 1, 1},    // 33 blank turn
    {"何かが起こる", 1, 3},                // 34 surprise
};

constexpr int kSurpriseTable[10] = {15, 27, 26, 25, 29, 30, 23, 21, 32, 31};

}  // namespace

void Game::BuildEventTable(int& total) {
    total = 0;
    for (int e = 0; e < kEventCount; ++e) {
        state.EventWeights[e] = kCatalogue[e].base + kCatalogue[e].perStep * state.Difficulty;
        state.EventNames[e] = kCatalogue[e].caption;
        total += state.EventWeights[e];
    }
}

void Game::DealSquareEvents() {
    auto& squares = screen.Label1;
    squares[0].caption = "スタート";
    SquareLabel& goal = squares.back();
    goal.fontSize = kBigSquareFontPt;
    goal.bold = true;
    goal.caption = "ゴール";
    int total = 0;
    BuildEventTable(total);
    const int last = static_cast<int>(squares.size()) - 1;
    std::vector<int> dealt;
    if (observer_) dealt.reserve(last);
    for (int i = 1; i < last; ++i) {
        // Walk the weights: event e comes up with weight(e) / total.
        int r = DrawIndex(total) + 1;
        int chosen = kEventCount - 1;
        for (int e = 0; e < kEventCount; ++e) {
            r -= state.EventWeights[e];
            if (r <= 0) {
                chosen = e;
                break;
            }
        }
        squares[i].caption = state.EventNames[chosen];
        squares[i].tag = std::to_string(chosen);
        if (observer_) dealt.push_back(chosen);
    }
    if (observer_) observer_->OnDeal(dealt);
}

void Game::PickSurpriseEvent() {
    state.SurpriseEvent = kSurpriseTable[DrawIndex(10)];
    state.SurprisePending = true;
    if (observer_) observer_->OnSurprise(state.SurpriseEvent);
}

void Game::ShufflePlayers() {
    for (int round = 0; round < 100; ++round) {
        const int a = DrawIndex(state.PlayerCount);
        const int b = DrawIndex(state.PlayerCount);
        const bool com = state.IsCom[a];
        state.IsCom[a] = state.IsCom[b];
        state.IsCom[b] = com;
        std::swap(state.PlayerNames[a], state.PlayerNames[b]);
    }
}

}  // namespace masu
