// The game: its state, the screen model it draws on, and every procedure of
// the main window. The entry points are what the window forwards: its load,
// clicks on the die button and the menus, and the timer's tick. Each runs to
// its end; afterwards the window brings the screen up to date with screen().
#pragma once

#include "engine/GameState.h"
#include "engine/Ports.h"
#include "engine/Screen.h"
#include "engine/Wording.h"

namespace masu {

// The event number held in a square's tag, or -1 when it holds none.
int ParseEventTag(const std::string& tag);

class GameProbe;  // tests/support: the tests' look inside

class Game {
public:
    // Every text the game shows comes from `texts`, which must outlive the
    // game; the game's own texts unless told otherwise.
    Game(RandomSource& random, Dialogs& dialogs, Speaker& speaker, const Texts& texts = OwnTexts());

    // Entry points.
    void Load();  // once, when the main window is created
    void ClickDieButton();
    void Tick();  // one tick of the game loop
    void ChooseGameMenu(GameMenu item);
    void ChooseOptionsMenu(OptionsMenu item);  // the sound switch
    void ChooseSpeed(SpeedMenu item);
    void ChooseHelpMenu(HelpMenu item);

    void SetObserver(GameObserver* observer) { observer_ = observer; }
    void SetRandom(RandomSource& random) { random_ = &random; }

    // True while a game runs (between its start and its stop or winner).
    bool Playing() const { return state_.InGame; }
    // True when the next tick would change nothing: no game runs, or the
    // game waits for a person's click with nothing moving or counting down.
    // The window runs no ticks then.
    bool TickIsIdle() const { return !state_.Rolling && !PiecesMoving() && state_.AutoPressTicks <= 0; }

    const GameState& state() const { return state_; }
    const Screen& screen() const { return screen_; }
    const Texts& texts() const { return *texts_; }

private:
    friend class GameProbe;   // the tests' look inside
    friend class GoalSearch;  // plays the rules on copies of a game to tell a dead board

    enum class ResetMode { StopGame = 0, ClearBoard = 1, ForgetSetup = 2 };
    enum class Controls { Menus = 0, Pieces = 1 };

    // Resets and the Game menu's states.
    void ResetGame(ResetMode mode);
    void SetGameControls(bool playing, Controls group);

    // Turn cycle.
    void PressDieButton();
    void StartGame(int mode);
    void BeginTurn();
    void AwaitOk(AfterOk action);
    void EndTurn();
    void LandOnSquare();
    void DeclareWinner();

    // Movement.
    bool PiecesMoving() const { return (state_.StepsLeft > 0 || state_.EventMoving) && state_.FramesLeft > 0; }
    void StartStep(int player, int square);
    void AimAt(int player, int square);  // the target of a move: the square's anchor
    void SnapRestMarker(int player);

    // Dealing.
    void DealSquareEvents();
    void PickSurpriseEvent();
    void ShufflePlayers();

    // Square events.
    void ApplySquareEvent();
    void MovePlayerBy(int player, int delta);
    void AddRests(int player, int count);
    void ApplyBoardRemoval(std::array<int, kMaxPlayers>& deltas, Sentence& text);
    void StartBlankTurn();
    void LiftBlankTurn();

    // A text of the game in the player's language; with fields, its
    // placeholders filled and where each name went kept.
    std::string Translate(std::string_view context, std::string_view source) const {
        return Translated(*texts_, context, source);
    }
    Sentence Translate(std::string_view context, std::string_view source, Fields fields) const {
        return Translated(*texts_, context, source, fields);
    }
    void ShowButtonFace(ButtonFace face);
    void HighlightCurrentSquare();  // the light colour under a human's piece
    void PlaySoundEffect(Sound sound);
    // Writes each piece's square into the screen model; every entry point
    // that can move a piece ends with it.
    void ShowPieceSquares();

    int DrawIndex(int n);  // a random index below n
    int DrawAnyPlayer();
    int DrawOtherPlayer();
    int DrawSquare();
    int SquareEventNumber(int square) const;  // the tag, or goal/start

    GameState state_;
    Screen screen_;
    RandomSource* random_;
    Dialogs* dialogs_;
    Speaker* speaker_;
    const Texts* texts_;
    GameObserver* observer_ = nullptr;
    // The die button's captions by face, translated once: it changes face
    // several times a turn.
    std::array<std::string, 3> buttonCaptions_;
};

}  // namespace masu
