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

// What a surprise square may turn into, drawn evenly.
inline constexpr std::array<Event, 10> kSurpriseEvents{
    Event::AllForward3, Event::AllBack3, Event::SomeoneToStart, Event::SomeoneRests,
    Event::AllWarp, Event::AllToStart, Event::Redeal, Event::AllGatherHere,
    Event::AllToGoal, Event::SquareVanishes};

}  // namespace masu
