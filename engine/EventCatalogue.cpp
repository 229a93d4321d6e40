// The 35 square events with their captions, dealing weights, sounds and,
// where an event only moves pieces, its move and message.
#include "engine/EventCatalogue.h"

namespace masu {

namespace {

struct CatalogueEntry {
    const char* caption;  // the game's own; shown translated
    int base;     // weight at difficulty 0
    int perStep;  // added per difficulty step
    Sound sound;  // played when the event is applied
    EventMove move = {};  // what it does, where it is a plain move
};

constexpr Sound G = Sound::Good, B = Sound::Bad, P = Sound::Plain;
constexpr Movers Mover = Movers::Mover, Drawn = Movers::Drawn, Everyone = Movers::Everyone;

// Each number of squares is a sentence of its own, so that every language
// writes its numbers its own way.
constexpr CatalogueEntry kCatalogue[kEventCount] = {
    {Listed("square", "もう一度サイコロをふる"), 3, 0, P},         // 0 roll again
    {Listed("square", "十五マス進む"), 1, 0, G, {Mover, 15, Listed("message", "十五マス進みました。")}},  // 1
    {Listed("square", "五マス進む"), 2, -1, G, {Mover, 5, Listed("message", "五マス進みました。")}},  // 2
    {Listed("square", "四マス進む"), 2, 0, G, {Mover, 4, Listed("message", "四マス進みました。")}},   // 3
    {Listed("square", "三マス進む"), 3, 0, G, {Mover, 3, Listed("message", "三マス進みました。")}},   // 4
    {Listed("square", "二マス進む"), 4, 0, G, {Mover, 2, Listed("message", "二マス進みました。")}},   // 5
    {Listed("square", "一マス進む"), 4, 0, G, {Mover, 1, Listed("message", "一マス進みました。")}},   // 6
    {"", 6, -3, P, {Movers::Nobody, 0, Listed("message", "何も起こりませんでした。")}},            // 7 blank square
    {Listed("square", "一マス戻る"), 4, 0, B, {Mover, -1, Listed("message", "一マス戻りました。")}},  // 8
    {Listed("square", "二マス戻る"), 4, 0, B, {Mover, -2, Listed("message", "二マス戻りました。")}},  // 9
    {Listed("square", "三マス戻る"), 3, 0, B, {Mover, -3, Listed("message", "三マス戻りました。")}},  // 10
    {Listed("square", "四マス戻る"), 2, 0, B, {Mover, -4, Listed("message", "四マス戻りました。")}},  // 11
    {Listed("square", "五マス戻る"), 0, 1, B, {Mover, -5, Listed("message", "五マス戻りました。")}},  // 12
    {Listed("square", "一回休み"), 7, 0, P},                // 13
    {Listed("square", "二回休み"), 3, 0, P},                // 14
    {Listed("square", "全員三マス進む"), 2, -1, G, {Everyone, 3, Listed("message", "全員三マス進みました。")}},  // 15
    {Listed("square", "誰かが三マス進む"), 2, -1, G, {Drawn, 3, Listed("message", "{name}さんが三マス進みました。")}},  // 16
    {Listed("square", "誰かの所へ行く"), 1, 1, P},             // 17
    {Listed("square", "誰かの番になる"), 1, 1, P},             // 18
    {Listed("square", "誰かを呼び寄せる"), 1, 1, P},            // 19
    {Listed("square", "誰かと位置入れ替え"), 1, 1, P},           // 20
    {Listed("square", "全員ここに集合"), 1, 1, P},             // 21
    {Listed("square", "どこかへワープ"), 1, 2, P},             // 22
    {Listed("square", "マス再配置"), 0, 3, P},               // 23 redeal
    {Listed("square", "誰かが三マス戻る"), 1, 1, B, {Drawn, -3, Listed("message", "{name}さんが三マス戻りました。")}},  // 24
    {Listed("square", "誰かが一回休み"), 1, 1, B},             // 25
    {Listed("square", "誰かがふりだしに戻る"), 1, 1, B,
     {Drawn, kBackToStart, Listed("message", "{name}さんがふりだしに戻りました。")}},  // 26
    {Listed("square", "全員三マス戻る"), 0, 1, B, {Everyone, -3, Listed("message", "全員三マス戻りました。")}},  // 27
    {Listed("square", "ふりだしに戻る"), 1, 3, B, {Mover, kBackToStart, Listed("message", "ふりだしに戻りました。")}},  // 28
    {Listed("square", "全員どこかへワープ"), 0, 2, P},           // 29
    {Listed("square", "全員ふりだしに戻る"), 0, 0, B,
     {Everyone, kBackToStart, Listed("message", "全員ふりだしに戻りました。")}},  // 30 only by surprise
    {Listed("square", "どこかのマスが消滅"), 1, 1, P},           // 31 a square vanishes
    {Listed("square", "全員ゴール上に移動"), 0, 0, G},           // 32 only by surprise
    {Listed("square", "一ターンの間全て空白マス"), 1, 1, P},        // 33 blank turn
    {Listed("square", "何かが起こる"), 1, 3, P},              // 34 surprise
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

EventMove PlainMove(int event) {
    return event >= 0 && event < kEventCount ? kCatalogue[event].move : EventMove{};
}

}  // namespace masu
