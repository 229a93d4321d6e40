// The dialogs and the speaker for tests: the setup dialog answers with
// scripted setups, sounds and message boxes are recorded.
#pragma once

#include "engine/Game.h"
#include "engine/SetupForm.h"
#include "tests/support/GameProbe.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace masu {

class ScriptedShell : public Dialogs, public Speaker {
public:
    // How the next setup dialog closes. `edit` changes the form as a player
    // would before pressing OK.
    struct DialogAnswer {
        bool ok = true;
        std::function<void(SetupForm&)> edit;
    };

    void QueueDialog(DialogAnswer answer) { answers_.push_back(std::move(answer)); }

    std::optional<SetupForm> RunSetupDialog(const SetupForm& last) override;
    void ShowMessageBox(const std::string& text, const std::string& title) override;
    void CloseMainWindow() override { ++closeRequests; }
    void PlaySound(int id) override { sounds.push_back(id); }

    std::vector<SetupForm> dialogsShown;  // each dialog as it opened
    std::vector<std::pair<std::string, std::string>> messageBoxes;  // text, title
    std::vector<int> sounds;
    int closeRequests = 0;

private:
    std::deque<DialogAnswer> answers_;
};

// Draws that make the rules come out as a test wants them.
double IndexDraw(int index, int n);  // gives the random index `index` below n
double FaceDraw(int face);           // first draw of a roll: the face 1..6
double RareDraw(int k);              // second draw of a roll: k 0 seven, 1 step back
inline constexpr double kPlainRoll = 0.5;  // second draw of a roll without a rare outcome
// The deal's draw that puts `event` on a square at `difficulty`; the event's
// weight there must not be 0.
double DealDraw(Event event, int difficulty);

// Lays `event` on `square` as a deal would: its caption and its tag.
void LayEvent(Game& game, int square, Event event);
// Stands `player` on `square`: the position and the piece on its anchor.
void PutPiece(Game& game, int player, int square);

// A game on a scripted shell and scripted draws, loaded like the window.
struct ScriptedGame {
    ScriptedRandom random;
    ScriptedShell shell;
    Game game{random, shell, shell};
    GameProbe probe{game};

    ScriptedGame() { game.Load(); }

    // Starts a new game with the given setup; `draws` are the draws the start
    // consumes (the shuffle, one per inner square, the die face).
    void Start(std::function<void(SetupForm&)> edit, std::initializer_list<double> draws = {});
    void Ticks(int count);

    // Starts a new game whose inner squares all hold `event`; a checked
    // shuffle leaves the seats as they are, and the die shows 1.
    void StartDealt(std::function<void(SetupForm&)> edit, Event event);
    // Queues the two draws of the next roll.
    void QueueRoll(int face, double rare = kPlainRoll) { random.Push({FaceDraw(face), rare}); }
    // Ticks until `done` holds; the ticks run, or -1 when `limit` ran out first.
    int TicksUntil(const std::function<bool()>& done, int limit = 100'000);

    // Checked steps: after each one the game's invariants are checked, and
    // the first rule broken is kept in `broken` with the step it broke in.
    std::string broken;
    void Check(const std::string& step);
    void CheckedTicks(int count);
    // Presses the waiting OK the way its automatic press does.
    void PressOk();
    // A human's whole roll: starts and stops the die with the given draws and
    // ticks until the piece has landed and the button asks for OK.
    void Walk(int face, double rare = kPlainRoll);
    // A fixed position: the pieces on `positions` (seat order) and the turn
    // of `current` begun afresh.
    void Seat(int current, const std::vector<int>& positions);
    // The state after a landing that asks to apply the square's event: the
    // landing text and the OK with action 1.
    void ArmApply();
};

}  // namespace masu
