// The one record of the running game: setup, seats, positions, rests, turn,
// die, animation and the action the die button performs next.
#pragma once

#include "engine/Rules.h"
#include "engine/Wording.h"

#include <array>
#include <string>
#include <vector>

namespace masu {

// What the waiting OK of the die button does when pressed.
enum class AfterOk { Nothing = 0, ApplyEvent = 1, EndTurn = 2 };

struct GameState {
    bool Backward = false;    // the current die move walks backwards
    int AutoStopTicks = 0;    // ticks until a computer's spinning die stops
    int AutoPressTicks = 0;   // ticks until the die button presses itself
    bool Rolling = false;     // the die spins
    int DieFace = 0;
    int Difficulty = 0;       // 0 easy, 1 normal, 2 hard
    bool ShuffleOrder = false;
    bool SurprisePending = false;
    int SurpriseEvent = 0;
    bool EventMoving = false;  // an event move of one or more pieces runs
    AfterOk OkAction = AfterOk::Nothing;  // what the last OK asked for does
    bool OkPending = false;    // the die button reads OK and waits for its press
    bool InGame = false;       // a game runs: from its start to its stop or winner
    Sentence PendingMessage;
    int StepsLeft = 0;
    std::array<int, kMaxPlayers> StepDX{};
    std::array<int, kMaxPlayers> StepDY{};
    bool ExtraTurn = false;  // the next ending OK begins CurrentPlayer's turn
    bool RestAck = false;    // a resting human presses OK by hand
    int PlayerCount = 0;
    int TargetX = 0, TargetY = 0;
    int SquareCount = 0;        // index of the goal square
    int ChosenSquareCount = 0;  // track length chosen in the setup
    std::vector<bool> IsCom;
    std::vector<std::string> PlayerNames;
    std::vector<int> Positions;
    std::array<int, kEventCount> EventWeights{};
    std::array<std::string, kEventCount> EventNames;
    int FramesPerStep = 0;
    int FramesLeft = 0;
    std::array<int, kMaxPlayers> Rests{};
    int CurrentPlayer = 0;
    int TurnNumber = 0;
    bool BlankTurn = false;
    int BlankTurnOwner = 0;  // -1 while not fixed yet

    bool operator==(const GameState&) const = default;
};

}  // namespace masu
