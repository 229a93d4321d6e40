// A shell for tests and simulations: the setup dialog answers with scripted
// setups, sounds and message boxes are recorded.
#pragma once

#include "engine/Game.h"
#include "engine/SetupForm.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace masu {

class ScriptedShell : public Shell {
public:
    // How the next setup dialog closes. `edit` changes the form as a player
    // would before pressing OK.
    struct DialogAnswer {
        bool ok = true;
        std::function<void(SetupForm&)> edit;
    };

    void QueueDialog(DialogAnswer answer) { answers_.push_back(std::move(answer)); }

    void RunSetupDialog(GameState& state) override;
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

// A game on a scripted shell and scripted draws, loaded like the window.
struct ScriptedGame {
    ScriptedRandom random;
    ScriptedShell shell;
    Game game{random, shell};

    ScriptedGame() { game.Load(); }

    // Starts a new game with the given setup; `draws` are the draws the start
    // consumes (the shuffle, one per inner square, the die face).
    void Start(std::function<void(SetupForm&)> edit, std::initializer_list<double> draws = {});
    void Ticks(int count);
};

}  // namespace masu
