// The catalogue of the square events: captions, dealing weights by
// difficulty and the sound of each applied event.
#pragma once

#include "engine/GameState.h"

namespace masu {

// Writes the weights and captions of every event at state.Difficulty into
// the state; returns the weights' total.
int BuildEventTable(GameState& state);

// The sound an applied event plays; the goal's is the good one.
Sound AppliedSound(int event);

// Who an event that only moves pieces moves: nobody, the player on the
// square, a player drawn from all, or everyone.
enum class Movers { Nobody, Mover, Drawn, Everyone };

// What an event that is a plain move does: who moves how far, and what the
// message line says then ({name} is the drawn player's). An event that does
// more has no message here.
struct EventMove {
    Movers movers = Movers::Nobody;
    int squares = 0;  // forward, or back when negative
    const char* message = "";
};

// The plain move of `event`; its message is empty where the event does more.
EventMove PlainMove(int event);

// What a surprise square may turn into, drawn evenly.
inline constexpr std::array<Event, 10> kSurpriseEvents{
    Event::AllForward3, Event::AllBack3, Event::SomeoneToStart, Event::SomeoneRests,
    Event::AllWarp, Event::AllToStart, Event::Redeal, Event::AllGatherHere,
    Event::AllToGoal, Event::SquareVanishes};

}  // namespace masu
