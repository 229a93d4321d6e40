#include "tests/support/ScriptedShell.h"

#include "tests/support/Invariants.h"

#include <stdexcept>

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

void ScriptedGame::StartDealt(std::function<void(SetupForm&)> edit, int event) {
    SetupForm form;
    if (edit) edit(form);
    // A checked shuffle swaps seat 0 with itself a hundred times.
    for (int i = 0; form.shuffle && i < 200; ++i) random.Push(0.0);
    const int squares = 15 + 5 * ComboIndex(SetupForm::WayEntries(), form.way);
    const int difficulty = ComboIndex(SetupForm::DifficultyEntries(), form.difficulty);
    for (int i = 1; i < squares; ++i) random.Push(DealDraw(event, difficulty));
    random.Push(FaceDraw(1));
    Start(std::move(edit));
}

int ScriptedGame::TicksUntil(const std::function<bool()>& done, int limit) {
    for (int ticks = 0; ticks < limit; ++ticks) {
        if (done()) return ticks;
        game.Tick();
    }
    return done() ? limit : -1;
}

double IndexDraw(int index, int n) { return (index + 0.5) / n; }
double FaceDraw(int face) { return IndexDraw(face - 1, 6); }
double RareDraw(int k) { return IndexDraw(k, 150); }

double DealDraw(int event, int difficulty) {
    ScriptedRandom random;
    ScriptedShell shell;
    Game table(random, shell);
    table.state.Difficulty = difficulty;
    int total = 0;
    table.BuildEventTable(total);
    if (event < 0 || event >= kEventCount || table.state.EventWeights[event] <= 0) {
        throw std::invalid_argument("event " + std::to_string(event) + " is never dealt at difficulty " +
                                    std::to_string(difficulty));
    }
    int before = 0;
    for (int e = 0; e < event; ++e) before += table.state.EventWeights[e];
    return IndexDraw(before, total);
}

void LayEvent(Game& game, int square, int event) {
    game.screen.Label1[square].caption = game.state.EventNames[event];
    game.screen.Label1[square].tag = std::to_string(event);
}

void PutPiece(Game& game, int player, int square) {
    game.state.Positions[player] = square;
    game.SquareAnchor(player, square);
    game.screen.Image1[player].left = static_cast<float>(game.state.TargetX);
    game.screen.Image1[player].top = static_cast<float>(game.state.TargetY);
}

void ScriptedGame::Check(const std::string& step) {
    if (!broken.empty()) return;
    const auto rules = CheckInvariants(game);
    if (!rules.empty()) broken = step + ": " + rules.front();
}

void ScriptedGame::CheckedTicks(int count) {
    for (int i = 0; i < count; ++i) {
        game.Tick();
        Check("tick");
    }
}

void ScriptedGame::PressOk() {
    if (game.screen.Command1.caption != "OK") {
        if (broken.empty()) broken = "no OK to press, the button reads '" + game.screen.Command1.caption + "'";
        return;
    }
    game.state.AutoPressTicks = 0;
    game.ClickCommand1();
    Check("OK");
}

void ScriptedGame::Walk(int face, double rare) {
    game.ClickCommand1();
    Check("die started");
    QueueRoll(face, rare);
    game.ClickCommand1();
    Check("die stopped");
    while (broken.empty() && game.state.StepsLeft > 0) {
        game.Tick();
        Check("walk");
    }
}

void ScriptedGame::Seat(int current, const std::vector<int>& positions) {
    for (int i = 0; i < static_cast<int>(positions.size()); ++i) PutPiece(game, i, positions[i]);
    const int before = game.state.CurrentPlayer;
    game.screen.Label2[before].back = PlayerColor(before, false);
    game.state.CurrentPlayer = current;
    game.BeginTurn();
    Check("seated");
}

void ScriptedGame::ArmApply() {
    const auto& square = game.screen.Label1[game.state.Positions[game.state.CurrentPlayer]];
    game.screen.Label3 = "\"" + square.caption + "\"マスに止まりました。";
    game.AwaitOk(1);
    Check("landed");
}

}  // namespace masu
