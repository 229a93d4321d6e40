// The tests' one way into a game's insides: its table (state, screen model
// and ports) to arrange a position, and the procedures of the rules a test
// calls on its own. A window test reaches its window's game the same way.
// The game lets a subclass reach its table; the probe takes the table's
// member pointer as such a subclass, and reaches any game with it.
#pragma once

#include "engine/Dealing.h"
#include "engine/Game.h"
#include "engine/Movement.h"
#include "engine/Reset.h"
#include "engine/SquareEvents.h"
#include "engine/TurnCycle.h"

namespace masu {

class GameProbe {
public:
    using ResetMode = masu::ResetMode;
    using Controls = masu::Controls;

    explicit GameProbe(Game& game) : game_(&game), table_(&(game.*Inside::kTable)) {}
    // The game of a window: the window hands it out read-only, and the
    // probe, for a test, reaches it to change it.
    template <class Window>
    explicit GameProbe(Window& window) : GameProbe(const_cast<Game&>(window.game())) {}

    Game& game() const { return *game_; }
    Table& table() const { return *table_; }
    GameState& state() const { return table_->state; }
    Screen& screen() const { return table_->screen; }

    void ResetGame(ResetMode mode) const { masu::ResetGame(*table_, mode); }
    void SetGameControls(bool playing, Controls group) const { masu::SetGameControls(*table_, playing, group); }
    void BeginTurn() const { masu::BeginTurn(*table_); }
    void AwaitOk(AfterOk action) const { table_->AwaitOk(action); }
    void DealSquareEvents() const { masu::DealSquareEvents(*table_); }
    void PickSurpriseEvent() const { masu::PickSurpriseEvent(*table_); }
    void ShufflePlayers() const { masu::ShufflePlayers(*table_); }
    void ApplySquareEvent() const { masu::ApplySquareEvent(*table_); }
    void AddRests(int player, int count) const { masu::AddRests(*table_, player, count); }
    void AimAt(int player, int square) const { masu::AimAt(*table_, player, square); }
    // What the board shows of the seats, after a test changed them.
    void ShowPieceSquares() const { table_->ShowPieceSquares(); }

private:
    // Never made: it only names the game's protected table.
    struct Inside : Game {
        static constexpr Table Game::*kTable = &Inside::table_;
    };

    Game* game_;
    Table* table_;
};

}  // namespace masu
