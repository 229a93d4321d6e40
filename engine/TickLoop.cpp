// The game loop: every tick spins the die, moves the pieces one frame, ends a
// step or an event move, keeps the rest markers on their pieces and presses
// the die button for computer players and confirmations.
#include "engine/Game.h"

#include "engine/Board.h"

#include <cmath>
#include <string>

namespace masu {

void Game::Tick() {
    if (TickIsIdle()) return;  // nothing below would change
    // Pieces change squares only when a step ends or the die button is
    // pressed; most ticks only spin the die or move a piece one frame.
    bool seatsChanged = false;

    // The die.
    if (state_.Rolling) {
        if (++state_.DieFace >= 7) state_.DieFace = 1;
        DrawDie(screen_.die, state_.DieFace, state_.Backward);
        if (state_.AutoStopTicks > 0 && --state_.AutoStopTicks == 0) {
            PressDieButton();
            seatsChanged = true;
        }
    }

    // Movement.
    if (PiecesMoving()) {
        for (int i = 0; i < state_.PlayerCount; ++i) {
            if (state_.StepDX[i] != 0 || state_.StepDY[i] != 0) {
                screen_.pieces[i].left += static_cast<float>(state_.StepDX[i]);
                screen_.pieces[i].top += static_cast<float>(state_.StepDY[i]);
            }
        }
        if (--state_.FramesLeft == 0) {
            seatsChanged = true;
            state_.StepDX.fill(0);
            state_.StepDY.fill(0);
            if (state_.EventMoving) {
                // Pieces of an event move stay where their frames took them.
                state_.EventMoving = false;
                screen_.messageLine = state_.PendingMessage;
                AwaitOk(AfterOk::EndTurn);
            } else {
                const int player = state_.CurrentPlayer;
                --state_.StepsLeft;
                screen_.stepCounter = std::to_string(state_.StepsLeft);
                screen_.pieces[player].left = static_cast<float>(state_.TargetX);
                screen_.pieces[player].top = static_cast<float>(state_.TargetY);
                state_.Positions[player] += state_.Backward ? -1 : 1;
                if (state_.StepsLeft != 0) {
                    StartStep(player, 0);
                } else {
                    LandOnSquare();
                }
            }
            ClearSquareColors(screen_);
            HighlightCurrentSquare();
        }
        for (int i = 0; i < state_.PlayerCount; ++i) {
            if (screen_.restMarkers[i].visible) SnapRestMarker(i);
        }
    }

    // Automatic press of the die button.
    if (state_.AutoPressTicks > 0 && --state_.AutoPressTicks == 0) {
        PressDieButton();
        seatsChanged = true;
    }
    if (seatsChanged) ShowPieceSquares();
}

void Game::StartStep(int player, int square) {
    state_.FramesLeft = state_.FramesPerStep;
    int target = square;
    if (!state_.EventMoving) {
        // A piece that reaches the goal with steps left walks back.
        if (state_.Positions[player] == static_cast<int>(screen_.squares.size()) - 1) state_.Backward = true;
        target = state_.Positions[player] + (state_.Backward ? -1 : 1);
    }
    AimAt(player, target);
    // Whole pixels per frame, rounded half to even.
    const double frames = state_.FramesPerStep;
    state_.StepDX[player] = static_cast<int>(std::nearbyint((state_.TargetX - screen_.pieces[player].left) / frames));
    state_.StepDY[player] = static_cast<int>(std::nearbyint((state_.TargetY - screen_.pieces[player].top) / frames));
}

void Game::AimAt(int player, int square) {
    if (const auto anchor = SquareAnchor(screen_, player, square)) {
        state_.TargetX = anchor->x;
        state_.TargetY = anchor->y;
    }
}

void Game::HighlightCurrentSquare() {
    const int player = state_.CurrentPlayer;
    if (state_.IsCom[player]) return;
    screen_.squares[state_.Positions[player]].back = PlayerColor(player, false);
}

void Game::SnapRestMarker(int player) {
    screen_.restMarkers[player].left = screen_.pieces[player].left;
    screen_.restMarkers[player].top = screen_.pieces[player].top;
}

}  // namespace masu
