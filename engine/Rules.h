// The fixed numbers and words of the rules: the seats, the track lengths, the
// difficulty levels, the square events and the sounds.
#pragma once

#include "engine/Wording.h"

#include <array>

namespace masu {

inline constexpr int kMinPlayers = 2;
inline constexpr int kMaxPlayers = 4;

// Track lengths, each the index of its goal square: the shortest, the longest
// and every fifth between them.
inline constexpr int kShortestTrack = 15;
inline constexpr int kLongestTrack = 30;
inline constexpr int kTrackStep = 5;
inline constexpr int kTrackLengthCount = (kLongestTrack - kShortestTrack) / kTrackStep + 1;
inline constexpr std::array<int, kTrackLengthCount> kTrackLengths = [] {
    std::array<int, kTrackLengthCount> lengths{};
    for (int i = 0; i < kTrackLengthCount; ++i) lengths[i] = kShortestTrack + kTrackStep * i;
    return lengths;
}();

// Difficulty levels 0, 1 and 2 by the words the setup and the info box use.
inline constexpr std::array<const char*, 3> kDifficultyNames{
    Listed("difficulty", "易しい"), Listed("difficulty", "普通"), Listed("difficulty", "難しい")};

// The square events by their numbers in the catalogue, and what the start and
// the goal square read as.
enum class Event : int {
    RollAgain = 0,
    Forward15 = 1,
    Forward5 = 2,
    Forward4 = 3,
    Forward3 = 4,
    Forward2 = 5,
    Forward1 = 6,
    Blank = 7,
    Back1 = 8,
    Back2 = 9,
    Back3 = 10,
    Back4 = 11,
    Back5 = 12,
    RestOnce = 13,
    RestTwice = 14,
    AllForward3 = 15,
    SomeoneForward3 = 16,
    GoToSomeone = 17,
    SomeonesTurn = 18,
    CallSomeone = 19,
    SwapWithSomeone = 20,
    AllGatherHere = 21,
    Warp = 22,
    Redeal = 23,
    SomeoneBack3 = 24,
    SomeoneRests = 25,
    SomeoneToStart = 26,
    AllBack3 = 27,
    ToStart = 28,
    AllWarp = 29,
    AllToStart = 30,
    SquareVanishes = 31,
    AllToGoal = 32,
    BlankTurn = 33,
    Surprise = 34,
    Goal = 100,
    Start = 101,
};
inline constexpr int kEventCount = 35;  // the catalogue's events, 0 to 34

// Event numbers as the observers and logs carry them.
constexpr int Number(Event event) { return static_cast<int>(event); }
inline constexpr int kGoalEvent = Number(Event::Goal);
inline constexpr int kStartEvent = Number(Event::Start);

// The die. A roll draws a face from 1 to kDieFaces, then one of
// kRareRollOdds outcomes: the first makes the roll a seven, the second,
// anywhere but on the start, a single step back; every other keeps the face.
inline constexpr int kDieFaces = 6;
inline constexpr int kRareRollOdds = 150;
inline constexpr int kRareSeven = 7;
struct DieRoll {
    int steps;
    bool backward;
};
constexpr DieRoll RollOfDraws(int faceDraw, int rareDraw, bool onStart) {
    if (rareDraw == 0) return {kRareSeven, false};
    if (rareDraw == 1 && !onStart) return {1, true};
    return {faceDraw + 1, false};
}
// Every roll a piece can make, on the start or elsewhere: each face with a
// plain rare draw, then the two rare rolls (on the start, the second is a
// plain one again).
constexpr std::array<DieRoll, kDieFaces + 2> EveryRoll(bool onStart) {
    constexpr int kPlainRareDraw = 2;
    std::array<DieRoll, kDieFaces + 2> rolls{};
    for (int face = 0; face < kDieFaces; ++face) rolls[face] = RollOfDraws(face, kPlainRareDraw, onStart);
    rolls[kDieFaces] = RollOfDraws(0, 0, onStart);
    rolls[kDieFaces + 1] = RollOfDraws(0, 1, onStart);
    return rolls;
}

// Pace, in ticks: a piece takes kFramesPerStep to walk one square; a
// computer's die starts kComputerStartTicks after its turn begins and stops
// kComputerStopTicks later; a confirmation nobody presses by hand comes
// kAutoOkTicks after it is asked for.
inline constexpr int kFramesPerStep = 8;
inline constexpr int kComputerStartTicks = 5;
inline constexpr int kComputerStopTicks = 15;
inline constexpr int kAutoOkTicks = 15;
// The tick's interval in milliseconds at the fast, normal and slow speed.
inline constexpr std::array<int, 3> kSpeedIntervals{10, 30, 50};

// An event that sends a piece to the start moves it back this far, enough
// from any square.
inline constexpr int kBackToStart = -kLongestTrack;

// The three sounds by their ids.
enum class Sound : int { Good = 101, Bad = 102, Plain = 103 };

}  // namespace masu
