// The game: its state, the screen model it draws on, and every procedure of
// the main window. The entry points are what the window forwards: its load,
// clicks on the die button and the menus, and the timer's tick. Each runs to
// its end; afterwards the window brings the screen up to date with `screen`.
#pragma once

#include "engine/GameState.h"
#include "engine/Ports.h"
#include "engine/Screen.h"

namespace masu {

// The event number held in a square's tag, or -1 when it holds none.
int ParseEventTag(const std::string& tag);

class Game {
public:
    Game(RandomSource& random, Shell& shell);

    // Entry points.
    void Load();                  // once, when the main window is created
    void ClickCommand1();         // the die button
    void Tick();                  // one tick of the game loop
    void ClickMenu1S(int index);  // Game menu: 0 new, 1 stop, 2 same conditions, 4 quit
    void ClickMenu2S(int index);  // Options menu: 1 toggles the sound
    void ClickMenu2SS(int index); // speed: 0 fast, 1 normal, 2 slow
    void ClickMenu3S(int index);  // Help menu: 0 About

    void SetObserver(GameObserver* observer) { observer_ = observer; }
    void SetRandom(RandomSource& random) { random_ = &random; }

    // True while a game runs (between its start and its stop or winner).
    bool Playing() const { return screen.menus.game[1]; }

    GameState state;
    Screen screen;

    // Resets and the Game menu's states.
    void ResetGame(int mode);
    void SetGameControls(bool playing, int group);

    // Turn cycle.
    void StartGame(int mode);
    void BeginTurn();
    void AwaitOk(int action);
    void EndTurn();
    void LandOnSquare();
    void DeclareWinner();

    // Movement.
    void StartStep(int player, int square);

    // Event catalogue and dealing.
    void BuildEventTable(int& total);
    void DealSquareEvents();
    void PickSurpriseEvent();
    void ShufflePlayers();

    // Square events.
    void ApplySquareEvent();
    void MovePlayerBy(int player, int delta);
    void AddRests(int player, int count);

    // Board layout.
    void SetSquareCount(int last);
    void ResetEndSquare(int index);
    void PlaceGoalSquare(int index);
    void SquareAnchor(int player, int square);
    void SetPanelCount(int last);
    void ClearSquareColors();
    void HighlightCurrentSquare();  // the light colour under a human's piece
    void PlaceIdleSquares();        // squares 1..15 in their designed places

    // Status lines and die.
    void RefreshPanels();
    void DrawDie(int face);

    void PlaySoundEffect(int id);

private:
    int DrawIndex(int n);  // a random index below n
    int DrawAnyPlayer();
    int DrawOtherPlayer();
    int DrawSquare();
    int SquareEventNumber(int square) const;  // the tag, or goal/start
    void ApplyBoardRemoval(std::array<int, kMaxPlayers>& deltas, std::string& text);
    void StartBlankTurn();
    void LiftBlankTurn();
    void SnapRestMarker(int player);

    RandomSource* random_;
    Shell* shell_;
    GameObserver* observer_ = nullptr;
};

}  // namespace masu
