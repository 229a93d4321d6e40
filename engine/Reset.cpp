// Stopping a game, clearing the board, forgetting the setup, and the
// playing/idle states of the Game menu and the pieces.
#include "engine/Reset.h"

#include "engine/Board.h"
#include "engine/Movement.h"

#include <algorithm>

namespace masu {

void ResetGame(Table& table, ResetMode mode) {
    GameState& s = table.state;
    Screen& screen = table.screen;
    switch (mode) {
    case ResetMode::StopGame: {  // the board and the setup stay for a rematch
        SetGameControls(table, false, Controls::Menus);
        for (int i = 0; i < kMaxPlayers; ++i) {
            screen.restMarkers[i].visible = false;
            s.Rests[i] = 0;
        }
        for (auto& square : screen.squares) square.tag.clear();
        table.ShowButtonFace(ButtonFace::Roll);
        screen.dieButton.enabled = false;
        s.OkPending = false;
        // A spinning die still lands on a face; the move it starts is
        // cancelled just below.
        if (s.Rolling && table.CurrentPlayerSeated()) StopDie(table);
        s.StepDX.fill(0);
        s.StepDY.fill(0);
        screen.stepCounter.clear();
        s.Backward = false;
        s.AutoStopTicks = 0;
        s.AutoPressTicks = 0;
        s.DieFace = 0;
        s.SurprisePending = false;
        s.SurpriseEvent = 0;
        s.EventMoving = false;
        s.OkAction = AfterOk::Nothing;
        s.StepsLeft = 0;
        s.ExtraTurn = false;
        s.RestAck = false;
        s.TargetX = 0;
        s.TargetY = 0;
        s.FramesLeft = 0;
        s.CurrentPlayer = 0;
        s.BlankTurn = false;
        s.PendingMessage.clear();
        break;
    }
    case ResetMode::ClearBoard: {  // for a new game
        s.Positions.clear();
        screen.windowBack = kGrey;
        for (auto& square : screen.squares) {
            square.caption.clear();
            square.back = kWhite;
        }
        if (screen.squares.size() > kShortestTrack + 1) screen.squares.resize(kShortestTrack + 1);
        PlaceIdleSquares(screen);
        // Square removals of the last game may have handed squares 1 to 14
        // the size of a later square; they get their designed size back.
        for (int k = 1; k < kShortestTrack; ++k) {
            screen.squares[k].width = SquareLabel{}.width;
            screen.squares[k].height = SquareLabel{}.height;
        }
        screen.messageLine.clear();
        screen.infoBox.clear();
        SetGameControls(table, false, Controls::Pieces);
        const int seats = std::min<int>(s.PlayerCount, static_cast<int>(screen.panels.size()));
        for (int i = 0; i < seats; ++i) {
            screen.panels[i].caption.clear();
            screen.panels[i].back = PlayerColor(i, false);
            AimAt(table, i, 0);
            screen.pieces[i].left = static_cast<float>(s.TargetX);
            screen.pieces[i].top = static_cast<float>(s.TargetY);
        }
        if (s.SquareCount > 0) {
            // Square 15 may have been the large goal of a short track.
            screen.squares[kShortestTrack].fontSize = screen.squares[1].fontSize;
            screen.squares[kShortestTrack].bold = false;
            s.SquareCount = s.ChosenSquareCount;
            SetSquareCount(screen, s.SquareCount);
        }
        break;
    }
    case ResetMode::ForgetSetup: {
        s.PlayerNames.clear();
        s.IsCom.clear();
        s.PlayerCount = 0;
        s.SquareCount = 0;
        s.ChosenSquareCount = 0;
        s.Difficulty = 0;
        SetPanelCount(screen, kMaxPlayers - 1);
        SetSquareCount(screen, kLongestTrack);
        screen.menus.game[Index(GameMenu::SameConditions)] = false;
        break;
    }
    }
}

void SetGameControls(Table& table, bool playing, Controls group) {
    GameState& s = table.state;
    Screen& screen = table.screen;
    if (group == Controls::Menus) {
        s.InGame = playing;
        screen.menus.game[Index(GameMenu::New)] = !playing;
        screen.menus.game[Index(GameMenu::Stop)] = playing;
        screen.menus.game[Index(GameMenu::SameConditions)] = !playing;
    } else if (group == Controls::Pieces) {
        for (int i = 0; i < kMaxPlayers; ++i) {
            screen.pieces[i].visible = playing && i < s.PlayerCount;
        }
    }
}

}  // namespace masu
