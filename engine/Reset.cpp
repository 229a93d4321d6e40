// Stopping a game, clearing the board, forgetting the setup, and the
// playing/idle states of the Game menu and the pieces.
#include "engine/Game.h"

#include "engine/Board.h"

namespace masu {

void Game::ResetGame(ResetMode mode) {
    switch (mode) {
    case ResetMode::StopGame: {  // the board and the setup stay for a rematch
        SetGameControls(false, Controls::Menus);
        for (int i = 0; i < kMaxPlayers; ++i) {
            screen_.restMarkers[i].visible = false;
            state_.Rests[i] = 0;
        }
        for (auto& square : screen_.squares) square.tag.clear();
        ShowButtonFace(ButtonFace::Roll);
        screen_.dieButton.enabled = false;
        state_.OkPending = false;
        // A spinning die still lands on a face; the move it starts is
        // cancelled just below.
        if (state_.Rolling) PressDieButton();
        state_.StepDX.fill(0);
        state_.StepDY.fill(0);
        screen_.stepCounter.clear();
        state_.Backward = false;
        state_.AutoStopTicks = 0;
        state_.AutoPressTicks = 0;
        state_.DieFace = 0;
        state_.SurprisePending = false;
        state_.SurpriseEvent = 0;
        state_.EventMoving = false;
        state_.OkAction = AfterOk::Nothing;
        state_.StepsLeft = 0;
        state_.ExtraTurn = false;
        state_.RestAck = false;
        state_.TargetX = 0;
        state_.TargetY = 0;
        state_.FramesLeft = 0;
        state_.CurrentPlayer = 0;
        state_.BlankTurn = false;
        state_.PendingMessage.clear();
        break;
    }
    case ResetMode::ClearBoard: {  // for a new game
        state_.Positions.clear();
        screen_.windowBack = kGrey;
        for (auto& square : screen_.squares) {
            square.caption.clear();
            square.back = kWhite;
        }
        if (screen_.squares.size() > kShortestTrack + 1) screen_.squares.resize(kShortestTrack + 1);
        PlaceIdleSquares(screen_);
        // Square removals of the last game may have handed squares 1 to 14
        // the size of a later square; they get their designed size back.
        for (int k = 1; k < kShortestTrack; ++k) {
            screen_.squares[k].width = SquareLabel{}.width;
            screen_.squares[k].height = SquareLabel{}.height;
        }
        screen_.messageLine.clear();
        screen_.infoBox.clear();
        SetGameControls(false, Controls::Pieces);
        const int seats = std::min<int>(state_.PlayerCount, static_cast<int>(screen_.panels.size()));
        for (int i = 0; i < seats; ++i) {
            screen_.panels[i].caption.clear();
            screen_.panels[i].back = PlayerColor(i, false);
            AimAt(i, 0);
            screen_.pieces[i].left = static_cast<float>(state_.TargetX);
            screen_.pieces[i].top = static_cast<float>(state_.TargetY);
        }
        if (state_.SquareCount > 0) {
            // Square 15 may have been the large goal of a short track.
            screen_.squares[kShortestTrack].fontSize = screen_.squares[1].fontSize;
            screen_.squares[kShortestTrack].bold = false;
            state_.SquareCount = state_.ChosenSquareCount;
            SetSquareCount(screen_, state_.SquareCount);
        }
        break;
    }
    case ResetMode::ForgetSetup: {
        state_.PlayerNames.clear();
        state_.IsCom.clear();
        state_.PlayerCount = 0;
        state_.SquareCount = 0;
        state_.ChosenSquareCount = 0;
        state_.Difficulty = 0;
        SetPanelCount(screen_, kMaxPlayers - 1);
        SetSquareCount(screen_, kLongestTrack);
        screen_.menus.game[Index(GameMenu::SameConditions)] = false;
        break;
    }
    }
}

void Game::SetGameControls(bool playing, Controls group) {
    if (group == Controls::Menus) {
        state_.InGame = playing;
        screen_.menus.game[Index(GameMenu::New)] = !playing;
        screen_.menus.game[Index(GameMenu::Stop)] = playing;
        screen_.menus.game[Index(GameMenu::SameConditions)] = !playing;
    } else if (group == Controls::Pieces) {
        for (int i = 0; i < kMaxPlayers; ++i) {
            screen_.pieces[i].visible = playing && i < state_.PlayerCount;
        }
    }
}

}  // namespace masu
