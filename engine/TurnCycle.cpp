// A game from its start to its winner: the start through the setup dialog,
// every turn's beginning and end, the die button, the roll, the landing and
// the Game menu.
#include "engine/Game.h"

#include <string>

namespace masu {

namespace {

constexpr int kComputerStartTicks = 5;   // a computer's die starts after this
constexpr int kComputerStopTicks = 15;   // and stops this much later
constexpr int kAutoOkTicks = 15;         // confirmations nobody presses by hand

std::string LandingText(const std::string& caption) {
    return "\"" + caption + "\"" + "マスに止まりました。";
}

}  // namespace

void Game::StartGame(int mode) {
    ResetGame(1);
    if (mode == 0) ResetGame(2);
    state.DialogMode = mode;
    shell_->RunSetupDialog(state);
    if (state.DialogMode != 0) return;

    if (state.ShuffleOrder) ShufflePlayers();
    if (observer_) observer_->OnSeats(state);
    SetPanelCount(state.PlayerCount - 1);
    for (int i = 0; i < state.PlayerCount; ++i) {
        screen.Label2[i].caption = PlayerKindName(state.IsCom[i]) + " " + state.PlayerNames[i];
    }
    SetSquareCount(state.SquareCount);
    DealSquareEvents();
    state.DieFace = DrawIndex(6) + 1;
    DrawDie(state.DieFace);
    SetGameControls(true, 0);
    SetGameControls(true, 1);
    state.CurrentPlayer = 0;
    state.TurnNumber = 1;
    BeginTurn();
}

void Game::BeginTurn() {
    const int player = state.CurrentPlayer;
    if (observer_) observer_->OnTurn(state.TurnNumber, player);
    screen.Label5.clear();
    state.Backward = false;
    ClearSquareColors();
    HighlightCurrentSquare();
    screen.Label2[player].back = PlayerColor(player, true);
    const std::string& name = state.PlayerNames[player];
    screen.Label3 = name + "さんの番です。";
    screen.Label4 = "難易度: " + DifficultyName(state.Difficulty) + kLineBreak +
                    std::to_string(state.TurnNumber) + "ターン目" + kLineBreak;
    RefreshPanels();

    if (state.Rests[player] > 0) {
        --state.Rests[player];
        screen.Label3 = name + "さんはお休みです。";
        if (!state.IsCom[player]) {
            state.RestAck = true;
            screen.Label3 += std::string(kLineBreak) + "OKボタンを押して下さい。";
        }
        AwaitOk(2);
    } else if (state.IsCom[player]) {
        screen.Command1.enabled = false;
        state.AutoPressTicks = kComputerStartTicks;
    } else {
        screen.Command1.enabled = true;
        screen.Label3 += std::string(kLineBreak) + "サイコロをふって下さい。";
    }
}

void Game::ClickCommand1() {
    ButtonState& button = screen.Command1;
    if (button.caption == "OK") {
        button.caption = "さいころ";
        if (state.OkAction == 1) {
            button.enabled = false;
            ApplySquareEvent();
        } else if (state.OkAction == 2) {
            if (state.ExtraTurn) {
                state.ExtraTurn = false;
                BeginTurn();
            } else {
                screen.Label3.clear();
                EndTurn();
            }
        }
        return;
    }
    // Rolling and starting the die need a seated player.
    const int player = state.CurrentPlayer;
    if (player < 0 || player >= state.PlayerCount || player >= static_cast<int>(state.Positions.size())) {
        return;
    }
    if (state.Rolling) {
        state.Rolling = false;
        button.caption = "さいころ";
        button.enabled = false;
        // r1 gives the face; r2 decides the rare seven and the step back.
        state.DieFace = DrawIndex(6) + 1;
        const int rare = DrawIndex(150);
        if (rare == 0) {
            state.DieFace = 7;
        } else if (rare == 1 && state.Positions[player] > 0) {
            state.DieFace = 1;
            state.Backward = true;
        }
        if (observer_) observer_->OnRoll(state.DieFace, state.Backward);
        DrawDie(state.DieFace);
        state.StepsLeft = state.DieFace;
        screen.Label5 = state.Backward ? "-1" : std::to_string(state.StepsLeft);
        StartStep(player, 0);
    } else {
        state.Rolling = true;
        button.caption = "停止";
        if (state.IsCom[player]) {
            button.enabled = false;
            state.AutoStopTicks = kComputerStopTicks;
        } else {
            button.enabled = true;
        }
    }
}

void Game::AwaitOk(int action) {
    state.OkAction = action;
    screen.Command1.caption = "OK";
    if (state.RestAck) {
        state.RestAck = false;
        screen.Command1.enabled = true;
    } else {
        screen.Command1.enabled = false;
        state.AutoPressTicks = kAutoOkTicks;
    }
}

void Game::LandOnSquare() {
    const int player = state.CurrentPlayer;
    const int square = state.Positions[player];
    int n = SquareEventNumber(square);
    if (state.BlankTurn) n = 7;
    if (observer_) observer_->OnLand(square, n);
    const std::string landing = LandingText(screen.Label1[square].caption);
    switch (n) {
    case 7:
        PlaySoundEffect(103);
        AwaitOk(2);
        screen.Label3 = "空白マスに止まりました。";
        break;
    case kGoalEvent:
        AwaitOk(1);
        screen.Label3 = state.PlayerNames[player] + "さんがゴールに到着しました!!";
        break;
    case 0:
        PlaySoundEffect(101);
        state.ExtraTurn = true;
        AwaitOk(2);
        screen.Label3 = landing;
        break;
    case 13:
    case 14:
        PlaySoundEffect(102);
        AddRests(player, n == 13 ? 1 : 2);
        AwaitOk(2);
        screen.Label3 = landing;
        break;
    case 34:
        PickSurpriseEvent();
        AwaitOk(1);
        screen.Label3 = landing;
        break;
    case kStartEvent:
        PlaySoundEffect(103);
        AwaitOk(2);
        screen.Label3 = landing;
        break;
    default:
        AwaitOk(1);
        screen.Label3 = landing;
        break;
    }
}

void Game::EndTurn() {
    const int player = state.CurrentPlayer;
    screen.Label2[player].back = PlayerColor(player, false);
    if (state.Rests[player] == 0) screen.Label6[player].visible = false;
    // A blank turn lasts until the end of its owner's next turn.
    if (state.BlankTurn && state.BlankTurnOwner == player) LiftBlankTurn();
    if (state.BlankTurnOwner == -1) state.BlankTurnOwner = player;
    if (++state.CurrentPlayer >= state.PlayerCount) {
        state.CurrentPlayer = 0;
        ++state.TurnNumber;
    }
    BeginTurn();
}

void Game::DeclareWinner() {
    const int player = state.CurrentPlayer;
    screen.Label3 = state.PlayerNames[player] + "さんの優勝です!!";
    screen.windowBack = PlayerColor(player, false);
    if (observer_) observer_->OnWin(player);
    ResetGame(0);
}

void Game::ClickMenu1S(int index) {
    // Disabled items cannot be chosen.
    if (index < 0 || index >= static_cast<int>(screen.menus.game.size()) || !screen.menus.game[index]) {
        return;
    }
    switch (index) {
    case 0:
        StartGame(0);
        break;
    case 1:
        screen.Label3 = "ゲームは中止されました。";
        ResetGame(0);
        break;
    case 2:
        StartGame(1);
        break;
    case 4:
        shell_->CloseMainWindow();
        break;
    default:
        break;
    }
}

}  // namespace masu
