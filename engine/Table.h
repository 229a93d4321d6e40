// The table a game is played on: its record, the screen model it draws on,
// the ports it reaches the platform through, and the few chores every part
// of the rules shares (texts, draws, sounds, the die button's face). The
// parts (TurnCycle, Movement, Dealing, SquareEvents, BoardEvents, Reset) are
// free functions over one table; Game owns the table and is their face.
#pragma once

#include "engine/GameState.h"
#include "engine/Ports.h"
#include "engine/Screen.h"
#include "engine/Wording.h"

#include <array>
#include <string>
#include <string_view>

namespace masu {

// The event number held in a square's tag, or -1 when it holds none.
int ParseEventTag(const std::string& tag);

struct Table {
    // The ports must outlive the table.
    Table(RandomSource& random, Dialogs& dialogs, Speaker& speaker, const Texts& texts);

    GameState state;
    Screen screen;
    RandomSource* random;
    Dialogs* dialogs;
    Speaker* speaker;
    const Texts* texts;
    GameObserver* observer = nullptr;
    // The die button's captions by face, translated once: it changes face
    // several times a turn.
    std::array<std::string, 3> buttonCaptions;

    // A text of the game in the player's language; with fields, its
    // placeholders filled and where each name went kept.
    std::string Translate(std::string_view context, std::string_view source) const {
        return Translated(*texts, context, source);
    }
    Sentence Translate(std::string_view context, std::string_view source, Fields fields) const {
        return Translated(*texts, context, source, fields);
    }

    int DrawIndex(int n);  // a random index below n
    int DrawAnyPlayer();
    int DrawOtherPlayer();  // anyone but the current player
    int DrawSquare();       // from the start to the goal
    int SquareEventNumber(int square) const;  // the tag, or goal/start

    // The die button: its face, and the wait for an OK that `action` follows.
    void ShowButtonFace(ButtonFace face);
    void AwaitOk(AfterOk action);
    // A current player who sits at the table: rolling needs one.
    bool CurrentPlayerSeated() const;

    void PlaySoundEffect(Sound sound);  // unless the sound is switched off
    // Writes each piece's square into the screen model; every entry point
    // that can move a piece ends with it.
    void ShowPieceSquares();
};

}  // namespace masu
