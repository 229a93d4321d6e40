// The die's spin and stop, the steps of a die move, event moves, and the
// frames that carry the pieces and their rest markers across the board.
#include "engine/Movement.h"

#include "engine/Board.h"

#include <cmath>
#include <string>

namespace masu {

void StartDie(Table& table) {
    GameState& s = table.state;
    s.Rolling = true;
    table.ShowButtonFace(ButtonFace::Stop);
    if (s.IsCom[s.CurrentPlayer]) {
        table.screen.dieButton.enabled = false;
        // Only a computer's die gets a countdown; a person's button stays enabled instead, to be
        // pressed as Stop.
        s.AutoStopTicks = kComputerStopTicks;
    } else {
        table.screen.dieButton.enabled = true;
    }
}

void StopDie(Table& table) {
    GameState& s = table.state;
    const int player = s.CurrentPlayer;
    s.Rolling = false;
    table.ShowButtonFace(ButtonFace::Roll);
    table.screen.dieButton.enabled = false;
    // r1 gives the face; r2 decides the rare seven and the step back.
    const int face = table.DrawIndex(kDieFaces);
    // Both draws are made on every roll, the face first, so a scripted source must supply them in
    // that order.
    const DieRoll roll = RollOfDraws(face, table.DrawIndex(kRareRollOdds), s.Positions[player] == 0);
    s.DieFace = roll.steps;
    // A forward roll does not clear Backward; it leaves the flag as it was.
    if (roll.backward) s.Backward = true;
    if (table.observer) table.observer->OnRoll(s.DieFace, s.Backward);
    DrawDie(table.screen.die, s.DieFace, s.Backward);
    s.StepsLeft = s.DieFace;
    table.screen.stepCounter = s.Backward ? "-1" : std::to_string(s.StepsLeft);
    // The 0 is a filler: with no event move running, StartStep works out the square itself.
    StartStep(table, player, 0);
}

// Expects FramesLeft above 0, since a step ends only when the count reaches exactly 0. Pieces
// without a step set stay put, so one frame serves both a single walker and an event that moves
// everyone.
Frame MoveOneFrame(Table& table) {
    GameState& s = table.state;
    Screen& screen = table.screen;
    for (int i = 0; i < s.PlayerCount; ++i) {
        if (s.StepDX[i] != 0 || s.StepDY[i] != 0) {
            screen.pieces[i].left += static_cast<float>(s.StepDX[i]);
            screen.pieces[i].top += static_cast<float>(s.StepDY[i]);
        }
    }
    Frame done = Frame::Moving;
    if (--s.FramesLeft == 0) {
        done = Frame::StepDone;
        // StartStep sets only its own player's step, so old steps must be cleared before it runs
        // or other pieces would drift along in the next move.
        s.StepDX.fill(0);
        s.StepDY.fill(0);
        if (s.EventMoving) {
            // Pieces of an event move stay where their frames took them.
            s.EventMoving = false;
            screen.messageLine = s.PendingMessage;
            table.AwaitOk(AfterOk::EndTurn);
        } else {
            const int player = s.CurrentPlayer;
            --s.StepsLeft;
            screen.stepCounter = std::to_string(s.StepsLeft);
            // Takes up what rounding left over. For 65 pixels in 10 frames, 6.5 rounds to 6, the
            // frames cover 60 and this line adds the last 5.
            screen.pieces[player].left = static_cast<float>(s.TargetX);
            screen.pieces[player].top = static_cast<float>(s.TargetY);
            s.Positions[player] += s.Backward ? -1 : 1;
            if (s.StepsLeft != 0) {
                // Refills FramesLeft and aims at the next square, so the walk goes on with the
                // next tick.
                StartStep(table, player, 0);
            } else {
                done = Frame::Landed;
            }
        }
        // The colours are cleared first, as the highlight is then painted at the position just
        // reached.
        ClearSquareColors(screen);
        HighlightCurrentSquare(table);
    }
    // Runs after the pieces have moved or snapped, so that the markers take their final places for
    // this frame.
    for (int i = 0; i < s.PlayerCount; ++i) {
        if (screen.restMarkers[i].visible) SnapRestMarker(table, i);
    }
    return done;
}

void StartStep(Table& table, int player, int square) {
    GameState& s = table.state;
    s.FramesLeft = s.FramesPerStep;
    int target = square;
    if (!s.EventMoving) {
        // A piece that reaches the goal with steps left walks back.
        if (s.Positions[player] == static_cast<int>(table.screen.squares.size()) - 1) s.Backward = true;
        // With the goal at 30, a roll of 3 from 29 goes to 30, then 29, then 28: Backward stays
        // set once the goal has turned the piece.
        target = s.Positions[player] + (s.Backward ? -1 : 1);
    }
    AimAt(table, player, target);
    // Whole pixels per frame, rounded half to even.
    const double frames = s.FramesPerStep;
    const PieceImage& piece = table.screen.pieces[player];
    // Measured from where the piece is drawn, not from its square, so an offset left by an earlier
    // event move is made good here. AimAt must have set the target before.
    s.StepDX[player] = static_cast<int>(std::nearbyint((s.TargetX - piece.left) / frames));
    s.StepDY[player] = static_cast<int>(std::nearbyint((s.TargetY - piece.top) / frames));
}

// If the square has no anchor, the previous target stays in force.
void AimAt(Table& table, int player, int square) {
    if (const auto anchor = SquareAnchor(table.screen, player, square)) {
        table.state.TargetX = anchor->x;
        table.state.TargetY = anchor->y;
    }
}

// Positions changes at once, while the piece on screen follows over the coming frames. Calls for
// several players before the next frame share one FramesLeft, so their pieces arrive together.
void MovePlayerBy(Table& table, int player, int delta) {
    GameState& s = table.state;
    s.EventMoving = true;
    int target = s.Positions[player] + delta;
    // One reflection at the goal, and never behind the start.
    if (target > s.SquareCount) target = 2 * s.SquareCount - target;
    if (target < 0) target = 0;
    s.Positions[player] = target;
    StartStep(table, player, target);
}

void SnapRestMarker(Table& table, int player) {
    table.screen.restMarkers[player].left = table.screen.pieces[player].left;
    table.screen.restMarkers[player].top = table.screen.pieces[player].top;
}

void HighlightCurrentSquare(Table& table) {
    const GameState& s = table.state;
    const int player = s.CurrentPlayer;
    if (s.IsCom[player]) return;
    table.screen.squares[s.Positions[player]].back = PlayerColor(player, false);
}

}  // namespace masu
