/*
 * Drives a game from tests with answers and draws queued ahead of the step that uses them.
 * ScriptedShell hands out the dialog answers in order and records what the game shows.
 * ScriptedGame builds whole steps on top, such as a dealt start, a roll with its walk, or a fixed
 * position set through GameProbe. Its checked steps keep only the first broken rule in `broken`,
 * which a test reads at the end.
 */
#include "tests/support/ScriptedShell.h"

#include "engine/EventCatalogue.h"
#include "tests/support/Invariants.h"

#include <stdexcept>

namespace masu {

std::optional<SetupForm> ScriptedShell::RunSetupDialog(const SetupForm& last) {
    // Recorded before any edit, as the player would first see it. With no answer queued the dialog
    // counts as cancelled.
    dialogsShown.push_back(last);
    if (answers_.empty()) return std::nullopt;
    DialogAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    SetupForm form = last;
    // The edit runs even if the dialog is then cancelled; the changed copy is simply dropped.
    if (answer.edit) answer.edit(form);
    if (!answer.ok) return std::nullopt;
    return form;
}

void ScriptedShell::ShowMessageBox(const std::string& text, const std::string& title) {
    messageBoxes.emplace_back(text, title);
}

void ScriptedGame::Start(std::function<void(SetupForm&)> edit, std::initializer_list<double> draws) {
    // Draws and answer must both be waiting before the menu item is chosen, as the start uses them
    // up at once.
    random.Push(draws);
    shell.QueueDialog({true, std::move(edit)});
    game.ChooseGameMenu(GameMenu::New);
}

void ScriptedGame::Ticks(int count) {
    for (int i = 0; i < count; ++i) game.Tick();
}

void ScriptedGame::StartDealt(std::function<void(SetupForm&)> edit, Event event) {
    // `edit` runs here on a default form to learn the track and difficulty, and again when the
    // dialog opens, so it must bear being called twice. The draws are queued in the order the
    // start takes them: shuffle, squares, die face.
    SetupForm form;
    if (edit) edit(form);
    // A checked shuffle swaps seat 0 with itself a hundred times.
    for (int i = 0; form.shuffle && i < 200; ++i) random.Push(0.0);
    const int squares = kTrackLengths[ComboIndex(SetupForm::WayEntries(), form.way)];
    const int difficulty = ComboIndex(SetupForm::DifficultyEntries(), form.difficulty);
    for (int i = 1; i < squares; ++i) random.Push(DealDraw(event, difficulty));
    random.Push(FaceDraw(1));
    Start(std::move(edit));
}

int ScriptedGame::TicksUntil(const std::function<bool()>& done, int limit) {
    // The condition is tested before each tick, so one that already holds returns 0 without
    // ticking. The last test after the loop still accepts success on exactly the final tick.
    for (int ticks = 0; ticks < limit; ++ticks) {
        if (done()) return ticks;
        game.Tick();
    }
    return done() ? limit : -1;
}

// Aims at the middle of the index's share, so rounding cannot tip it into a neighbour: face 3 is
// index 2, drawn as 2.5 / 6, and times 6 that is 2.5, cut to 2.
double IndexDraw(int index, int n) { return (index + 0.5) / n; }
double FaceDraw(int face) { return IndexDraw(face - 1, 6); }
double RareDraw(int k) { return IndexDraw(k, 150); }

double DealDraw(Event event, int difficulty) {
    GameState table;
    table.Difficulty = difficulty;
    const int total = BuildEventTable(table);
    const int n = Number(event);
    // The range is tested before the weight is looked up. An event of weight 0 has no share of the
    // draws, so no draw could produce it.
    if (n < 0 || n >= kEventCount || table.EventWeights[n] <= 0) {
        throw std::invalid_argument("event " + std::to_string(n) + " is never dealt at difficulty " +
                                    std::to_string(difficulty));
    }
    // The weights before the event give the first index of its share. With weights 3, 2 and 5,
    // event 2 starts at index 5 of 10, so the draw is 0.55.
    int before = 0;
    for (int e = 0; e < n; ++e) before += table.EventWeights[e];
    return IndexDraw(before, total);
}

void LayEvent(Game& game, int square, Event event) {
    const GameProbe probe(game);
    probe.screen().squares[square].caption = game.state().EventNames[Number(event)];
    probe.screen().squares[square].tag = std::to_string(Number(event));
}

void PutPiece(Game& game, int player, int square) {
    const GameProbe probe(game);
    probe.state().Positions[player] = square;
    // The target is read back below to place the piece, so AimAt has to come first.
    probe.AimAt(player, square);
    probe.screen().pieces[player].left = static_cast<float>(game.state().TargetX);
    probe.screen().pieces[player].top = static_cast<float>(game.state().TargetY);
}

void ScriptedGame::Check(const std::string& step) {
    // Later failures are often mere consequences, so the first one is kept.
    if (!broken.empty()) return;
    const auto rules = CheckInvariants(game);
    if (!rules.empty()) broken = step + ": " + rules.front();
}

void ScriptedGame::CheckedTicks(int count) {
    for (int i = 0; i < count; ++i) {
        // The tick happens inside the condition, ahead of the test of `broken`, so all `count`
        // ticks run even after a rule has failed.
        if (const std::string changed = TickKeepingIdle(game); !changed.empty() && broken.empty()) broken = "tick: " + changed;
        Check("tick");
    }
}

void ScriptedGame::PressOk() {
    if (!game.state().OkPending) {
        if (broken.empty()) broken = "no OK to press, the button reads '" + game.screen().dieButton.caption + "'";
        return;
    }
    probe.state().AutoPressTicks = 0;
    game.ClickDieButton();
    Check("OK");
}

void ScriptedGame::Walk(int face, double rare) {
    game.ClickDieButton();
    Check("die started");
    // Queued between the two clicks, so the one that stops the die finds both draws waiting.
    QueueRoll(face, rare);
    game.ClickDieButton();
    Check("die stopped");
    // A broken rule also ends the walk, so a game that has gone wrong cannot keep the loop
    // running.
    while (broken.empty() && game.state().StepsLeft > 0) {
        game.Tick();
        Check("walk");
    }
}

void ScriptedGame::Seat(int current, const std::vector<int>& positions) {
    // Players beyond the end of `positions` stay where they are.
    for (int i = 0; i < static_cast<int>(positions.size()); ++i) PutPiece(game, i, positions[i]);
    const int before = game.state().CurrentPlayer;
    probe.screen().panels[before].back = PlayerColor(before, false);
    // Must precede BeginTurn, so that the turn begun is that of `current`.
    probe.state().CurrentPlayer = current;
    probe.BeginTurn();
    probe.ShowPieceSquares();
    Check("seated");
}

// Reads the square under the current player's piece, so seat the players and lay the event before
// calling this.
void ScriptedGame::ArmApply() {
    const auto& square = game.screen().squares[game.state().Positions[game.state().CurrentPlayer]];
    probe.screen().messageLine = "\"" + square.caption + "\"マスに止まりました。";
    probe.AwaitOk(AfterOk::ApplyEvent);
    Check("landed");
}

}  // namespace masu
