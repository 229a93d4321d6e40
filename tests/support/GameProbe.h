// The tests' one way into a game's insides: its state and screen model to
// arrange a position, and the procedures a test calls on its own. A window
// test reaches its window's game the same way.
#pragma once

#include "engine/Game.h"

namespace masu {

class GameProbe {
public:
    using ResetMode = Game::ResetMode;
    using Controls = Game::Controls;

    explicit GameProbe(Game& game) : game_(&game) {}
    // The game of a window that lets the probe in.
    template <class Window>
    explicit GameProbe(Window& window) : game_(&window.game_) {}

    Game& game() const { return *game_; }
    GameState& state() const { return game_->state_; }
    Screen& screen() const { return game_->screen_; }

    void ResetGame(ResetMode mode) const { game_->ResetGame(mode); }
    void SetGameControls(bool playing, Controls group) const { game_->SetGameControls(playing, group); }
    void BeginTurn() const { game_->BeginTurn(); }
    void AwaitOk(AfterOk action) const { game_->AwaitOk(action); }
    void DealSquareEvents() const { game_->DealSquareEvents(); }
    void PickSurpriseEvent() const { game_->PickSurpriseEvent(); }
    void ShufflePlayers() const { game_->ShufflePlayers(); }
    void ApplySquareEvent() const { game_->ApplySquareEvent(); }
    void AddRests(int player, int count) const { game_->AddRests(player, count); }
    void AimAt(int player, int square) const { game_->AimAt(player, square); }
    // What the board shows of the seats, after a test changed them.
    void ShowPieceSquares() const { game_->ShowPieceSquares(); }

private:
    Game* game_;
};

}  // namespace masu
