// The game: the one face of its rules. The entry points are what the window
// forwards: its load, clicks on the die button and the menus, and the
// timer's tick. Each runs to its end; afterwards the window brings the
// screen up to date with screen(). The rules themselves are parts of their
// own over the game's table (TurnCycle, Movement, Dealing, SquareEvents,
// BoardEvents, Reset).
#pragma once

#include "engine/Table.h"
#include "engine/TurnCycle.h"

namespace masu {

class Game {
public:
    // Every text the game shows comes from `texts`, which must outlive the
    // game; the game's own texts unless told otherwise.
    Game(RandomSource& random, Dialogs& dialogs, Speaker& speaker, const Texts& texts = OwnTexts());

    // Entry points.
    void Load();  // once, when the main window is created
    void ClickDieButton();
    void Tick() { RunTick(table_); }  // one tick of the game loop
    void ChooseGameMenu(GameMenu item);
    void ChooseOptionsMenu(OptionsMenu item);  // the sound switch
    void ChooseSpeed(SpeedMenu item);
    void ChooseHelpMenu(HelpMenu item);
    // The person at `seat` has left the running game: the computer plays
    // the seat from now on. Nothing for a seat outside the game, or one the
    // computer plays already.
    void LeaveSeat(int seat) { HandSeatToComputer(table_, seat); }

    void SetObserver(GameObserver* observer) { table_.observer = observer; }
    void SetRandom(RandomSource& random) { table_.random = &random; }

    // True while a game runs (between its start and its stop or winner).
    bool Playing() const { return table_.state.InGame; }
    // True when the next tick would change nothing: no game runs, or the
    // game waits for a person's click with nothing moving or counting down.
    // The window runs no ticks then.
    bool TickIsIdle() const { return masu::TickIsIdle(table_.state); }

    const GameState& state() const { return table_.state; }
    const Screen& screen() const { return table_.screen; }
    const Texts& texts() const { return *table_.texts; }

protected:
    // Protected rather than private only so that a subclass may reach the
    // table to look inside; nothing here is made to be overridden.
    Table table_;
};

}  // namespace masu
