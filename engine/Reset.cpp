// Stopping a game, clearing the board, forgetting the setup, and the
// playing/idle states of the Game menu and the pieces.
#include "engine/Game.h"

namespace masu {

void Game::ResetGame(int mode) {
    switch (mode) {
    case 0: {  // stop the game; the board and the setup stay for a rematch
        SetGameControls(false, 0);
        for (int i = 0; i < kMaxPlayers; ++i) {
            screen.Label6[i].visible = false;
            state.Rests[i] = 0;
        }
        for (auto& square : screen.Label1) square.tag.clear();
        screen.Command1.caption = "さいころ";
        screen.Command1.enabled = false;
        // A spinning die still lands on a face; the move it starts is
        // cancelled just below.
        if (state.Rolling) ClickCommand1();
        state.StepDX.fill(0);
        state.StepDY.fill(0);
        screen.Label5.clear();
        state.Backward = false;
        state.AutoStopTicks = 0;
        state.AutoPressTicks = 0;
        state.DieFace = 0;
        state.SurprisePending = false;
        state.SurpriseEvent = 0;
        state.EventMoving = false;
        state.OkAction = 0;
        state.StepsLeft = 0;
        state.ExtraTurn = false;
        state.RestAck = false;
        state.TargetX = 0;
        state.TargetY = 0;
        state.FramesLeft = 0;
        state.CurrentPlayer = 0;
        state.BlankTurn = false;
        state.PendingMessage.clear();
        break;
    }
    case 1: {  // clear the board for a new game
        state.Positions.clear();
        screen.windowBack = kGrey;
        for (auto& square : screen.Label1) {
            square.caption.clear();
            square.back = kWhite;
        }
        if (screen.Label1.size() > 16) screen.Label1.resize(16);
        PlaceIdleSquares();
        // Square removals of the last game may have handed squares 1 to 14
        // the size of a later square; they get their designed size back.
        for (int k = 1; k < 15; ++k) {
            screen.Label1[k].width = SquareLabel{}.width;
            screen.Label1[k].height = SquareLabel{}.height;
        }
        screen.Label3.clear();
        screen.Label4.clear();
        SetGameControls(false, 1);
        const int seats = std::min<int>(state.PlayerCount, static_cast<int>(screen.Label2.size()));
        for (int i = 0; i < seats; ++i) {
            screen.Label2[i].caption.clear();
            screen.Label2[i].back = PlayerColor(i, false);
            SquareAnchor(i, 0);
            screen.Image1[i].left = static_cast<float>(state.TargetX);
            screen.Image1[i].top = static_cast<float>(state.TargetY);
        }
        if (state.SquareCount > 0) {
            // Square 15 may have been the large goal of a short track.
            screen.Label1[15].fontSize = screen.Label1[1].fontSize;
            screen.Label1[15].bold = false;
            state.SquareCount = state.ChosenSquareCount;
            SetSquareCount(state.SquareCount);
        }
        break;
    }
    case 2: {  // forget the setup
        state.PlayerNames.clear();
        state.IsCom.clear();
        state.PlayerCount = 0;
        state.SquareCount = 0;
        state.ChosenSquareCount = 0;
        state.Difficulty = 0;
        SetPanelCount(3);
        SetSquareCount(30);
        screen.menus.game[2] = false;
        break;
    }
    default:
        break;
    }
}

void Game::SetGameControls(bool playing, int group) {
    if (group == 0) {
        screen.menus.game[0] = !playing;
        screen.menus.game[1] = playing;
        screen.menus.game[2] = !playing;
    } else if (group == 1) {
        for (int i = 0; i < kMaxPlayers; ++i) {
            screen.Image1[i].visible = playing && i < state.PlayerCount;
        }
    }
}

}  // namespace masu
