#include "tests/support/ScriptedShell.h"

namespace masu {

void ScriptedShell::RunSetupDialog(GameState& state) {
    SetupForm form = SetupForm::Load(state);
    dialogsShown.push_back(form);
    if (answers_.empty()) {
        SetupForm::Cancel(state);
        return;
    }
    DialogAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    if (answer.edit) answer.edit(form);
    if (answer.ok) {
        form.Accept(state);
    } else {
        SetupForm::Cancel(state);
    }
}

void ScriptedShell::ShowMessageBox(const std::string& text, const std::string& title) {
    messageBoxes.emplace_back(text, title);
}

void ScriptedGame::Start(std::function<void(SetupForm&)> edit, std::initializer_list<double> draws) {
    random.Push(draws);
    shell.QueueDialog({true, std::move(edit)});
    game.ClickMenu1S(0);
}

void ScriptedGame::Ticks(int count) {
    for (int i = 0; i < count; ++i) game.Tick();
}

}  // namespace masu
