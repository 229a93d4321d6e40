// The deal of events to the squares, the surprise draw and the shuffle of
// the seats.
#include "engine/Dealing.h"

#include "engine/EventCatalogue.h"

#include <string>
#include <utility>
#include <vector>

namespace masu {

void DealSquareEvents(Table& table) {
    GameState& s = table.state;
    auto& squares = table.screen.squares;
    squares[0].caption = table.Translate("square", kStartCaption);
    SquareLabel& goal = squares.back();
    goal.fontSize = kBigSquareFontPt;
    goal.bold = true;
    goal.caption = table.Translate("square", kGoalCaption);
    // Fills EventWeights and EventNames for the current Difficulty, so it has to run before the
    // loop reads them.
    const int total = BuildEventTable(s);
    const int last = static_cast<int>(squares.size()) - 1;
    std::vector<int> dealt;
    if (table.observer) dealt.reserve(last);
    for (int i = 1; i < last; ++i) {
        // Walk the weights: event e comes up with weight(e) / total.
        int r = table.DrawIndex(total) + 1;
        // Stands only if the walk ends with r still above 0, which a draw within total cannot
        // cause.
        int chosen = kEventCount - 1;
        for (int e = 0; e < kEventCount; ++e) {
            // With weights 3, 1, 2 and r = 4, event 0 leaves 1 and event 1 leaves 0, so event 1 is
            // dealt. r is above 0 before each subtraction, so an event of weight 0 is never
            // chosen.
            r -= s.EventWeights[e];
            if (r <= 0) {
                chosen = e;
                break;
            }
        }
        squares[i].caption = table.Translate("square", s.EventNames[chosen]);
        // The tag keeps the event's number, since the caption changes with the language and is
        // empty for event 7.
        squares[i].tag = std::to_string(chosen);
        if (table.observer) dealt.push_back(chosen);
    }
    if (table.observer) table.observer->OnDeal(dealt);
}

void PickSurpriseEvent(Table& table) {
    GameState& s = table.state;
    s.SurpriseEvent = Number(kSurpriseEvents[table.DrawIndex(static_cast<int>(kSurpriseEvents.size()))]);
    s.SurprisePending = true;
    if (table.observer) table.observer->OnSurprise(s.SurpriseEvent);
}

void ShufflePlayers(Table& table) {
    GameState& s = table.state;
    for (int round = 0; round < 100; ++round) {
        const int a = table.DrawIndex(s.PlayerCount);
        const int b = table.DrawIndex(s.PlayerCount);
        // IsCom is a vector<bool>, whose elements are proxies that std::swap cannot take as it
        // takes the names, so the flag goes through a plain bool. Drawing the same seat twice
        // changes nothing.
        const bool com = s.IsCom[a];
        s.IsCom[a] = s.IsCom[b];
        s.IsCom[b] = com;
        std::swap(s.PlayerNames[a], s.PlayerNames[b]);
    }
}

}  // namespace masu
