// The game loop: every tick spins the die, moves the pieces one frame, ends a
// step or an event move, keeps the rest markers on their pieces and presses
// the die button for computer players and confirmations.
#include "engine/Game.h"

#include <cmath>
#include <string>

namespace masu {

void Game::Tick() {
    // The die.
    if (state.Rolling) {
        if (++state.DieFace >= 7) state.DieFace = 1;
        DrawDie(state.DieFace);
        if (state.AutoStopTicks > 0 && --state.AutoStopTicks == 0) ClickCommand1();
    }

    // Movement.
    if ((state.StepsLeft > 0 || state.EventMoving) && state.FramesLeft > 0) {
        for (int i = 0; i < state.PlayerCount; ++i) {
            if (state.StepDX[i] != 0 || state.StepDY[i] != 0) {
                screen.Image1[i].left += static_cast<float>(state.StepDX[i]);
                screen.Image1[i].top += static_cast<float>(state.StepDY[i]);
            }
        }
        if (--state.FramesLeft == 0) {
            state.StepDX.fill(0);
            state.StepDY.fill(0);
            if (state.EventMoving) {
                // Pieces of an event move stay where their frames took them.
                state.EventMoving = false;
                screen.Label3 = state.PendingMessage;
                AwaitOk(2);
            } else {
                const int player = state.CurrentPlayer;
                --state.StepsLeft;
                screen.Label5 = std::to_string(state.StepsLeft);
                screen.Image1[player].left = static_cast<float>(state.TargetX);
                screen.Image1[player].top = static_cast<float>(state.TargetY);
                state.Positions[player] += state.Backward ? -1 : 1;
                if (state.StepsLeft != 0) {
                    StartStep(player, 0);
                } else {
                    LandOnSquare();
                }
            }
            ClearSquareColors();
            HighlightCurrentSquare();
        }
        for (int i = 0; i < state.PlayerCount; ++i) {
            if (screen.Label6[i].visible) SnapRestMarker(i);
        }
    }

    // Automatic press of the die button.
    if (state.AutoPressTicks > 0 && --state.AutoPressTicks == 0) ClickCommand1();
}

void Game::StartStep(int player, int square) {
    state.FramesLeft = state.FramesPerStep;
    int target = square;
    if (!state.EventMoving) {
        // A piece that reaches the goal with steps left walks back.
        if (state.Positions[player] == static_cast<int>(screen.Label1.size()) - 1) state.Backward = true;
        target = state.Positions[player] + (state.Backward ? -1 : 1);
    }
    SquareAnchor(player, target);
    // Whole pixels per frame, rounded half to even.
    const double frames = state.FramesPerStep;
    state.StepDX[player] = static_cast<int>(std::nearbyint((state.TargetX - screen.Image1[player].left) / frames));
    state.StepDY[player] = static_cast<int>(std::nearbyint((state.TargetY - screen.Image1[player].top) / frames));
}

void Game::SnapRestMarker(int player) {
    screen.Label6[player].left = screen.Image1[player].left;
    screen.Label6[player].top = screen.Image1[player].top;
}

}  // namespace masu
