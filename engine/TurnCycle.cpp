// A game from its start to its winner: the start through the setup dialog,
// every turn's beginning and end, the die button, the roll, the landing and
// the Game menu.
#include "engine/Game.h"

#include "engine/Board.h"

#include <string>

namespace masu {

void Game::StartGame(int mode) {
    ResetGame(ResetMode::ClearBoard);
    if (mode == 0) ResetGame(ResetMode::ForgetSetup);
    state_.DialogMode = mode;
    dialogs_->RunSetupDialog(state_);
    if (state_.DialogMode != 0) return;

    if (state_.ShuffleOrder) ShufflePlayers();
    if (observer_) observer_->OnSeats(state_);
    SetPanelCount(screen_, state_.PlayerCount - 1);
    SetSquareCount(screen_, state_.SquareCount);
    DealSquareEvents();
    state_.DieFace = DrawIndex(6) + 1;
    DrawDie(screen_.die, state_.DieFace, state_.Backward);
    SetGameControls(true, Controls::Menus);
    SetGameControls(true, Controls::Pieces);
    state_.CurrentPlayer = 0;
    state_.TurnNumber = 1;
    BeginTurn();
}

void Game::BeginTurn() {
    const int player = state_.CurrentPlayer;
    if (observer_) observer_->OnTurn(state_.TurnNumber, player);
    screen_.stepCounter.clear();
    state_.Backward = false;
    ClearSquareColors(screen_);
    HighlightCurrentSquare();
    screen_.panels[player].back = PlayerColor(player, true);
    const std::string& name = state_.PlayerNames[player];
    screen_.messageLine = Translate("message", "{name}さんの番です。", {{"name", name}});
    screen_.infoBox = Translate("info", "難易度: {difficulty}", {{"difficulty", DifficultyName(state_.Difficulty, *texts_)}}) +
                     kLineBreak +
                     Translate("info", "{turn}ターン目", {{"turn", std::to_string(state_.TurnNumber)}}) + kLineBreak;
    RefreshPanels(screen_, state_, *texts_);

    if (state_.Rests[player] > 0) {
        --state_.Rests[player];
        screen_.messageLine = Translate("message", "{name}さんはお休みです。", {{"name", name}});
        if (!state_.IsCom[player]) {
            state_.RestAck = true;
            screen_.messageLine += kLineBreak + Translate("message", "OKボタンを押して下さい。");
        }
        AwaitOk(AfterOk::EndTurn);
    } else if (state_.IsCom[player]) {
        screen_.dieButton.enabled = false;
        state_.AutoPressTicks = kComputerStartTicks;
    } else {
        screen_.dieButton.enabled = true;
        screen_.messageLine += kLineBreak + Translate("message", "サイコロをふって下さい。");
    }
}

void Game::ClickDieButton() {
    PressDieButton();
    ShowPieceSquares();
}

void Game::PressDieButton() {
    ButtonState& button = screen_.dieButton;
    if (state_.OkPending) {
        state_.OkPending = false;
        ShowButtonFace(ButtonFace::Roll);
        if (state_.OkAction == AfterOk::ApplyEvent) {
            button.enabled = false;
            ApplySquareEvent();
        } else if (state_.OkAction == AfterOk::EndTurn) {
            if (state_.ExtraTurn) {
                state_.ExtraTurn = false;
                BeginTurn();
            } else {
                screen_.messageLine.clear();
                EndTurn();
            }
        }
        return;
    }
    // Rolling and starting the die need a seated player.
    const int player = state_.CurrentPlayer;
    if (player < 0 || player >= state_.PlayerCount || player >= static_cast<int>(state_.Positions.size())) {
        return;
    }
    if (state_.Rolling) {
        state_.Rolling = false;
        ShowButtonFace(ButtonFace::Roll);
        button.enabled = false;
        // r1 gives the face; r2 decides the rare seven and the step back.
        const int face = DrawIndex(kDieFaces);
        const DieRoll roll = RollOfDraws(face, DrawIndex(kRareRollOdds), state_.Positions[player] == 0);
        state_.DieFace = roll.steps;
        if (roll.backward) state_.Backward = true;
        if (observer_) observer_->OnRoll(state_.DieFace, state_.Backward);
        DrawDie(screen_.die, state_.DieFace, state_.Backward);
        state_.StepsLeft = state_.DieFace;
        screen_.stepCounter = state_.Backward ? "-1" : std::to_string(state_.StepsLeft);
        StartStep(player, 0);
    } else {
        state_.Rolling = true;
        ShowButtonFace(ButtonFace::Stop);
        if (state_.IsCom[player]) {
            button.enabled = false;
            state_.AutoStopTicks = kComputerStopTicks;
        } else {
            button.enabled = true;
        }
    }
}

void Game::AwaitOk(AfterOk action) {
    state_.OkAction = action;
    state_.OkPending = true;
    ShowButtonFace(ButtonFace::Ok);
    if (state_.RestAck) {
        state_.RestAck = false;
        screen_.dieButton.enabled = true;
    } else {
        screen_.dieButton.enabled = false;
        state_.AutoPressTicks = kAutoOkTicks;
    }
}

void Game::LandOnSquare() {
    const int player = state_.CurrentPlayer;
    const int square = state_.Positions[player];
    int n = SquareEventNumber(square);
    if (state_.BlankTurn) n = Number(Event::Blank);
    if (observer_) observer_->OnLand(square, n);
    // The square's caption as the board shows it, in the player's language.
    const Sentence landing =
        Translate("message", "\"{caption}\"マスに止まりました。", {{"caption", screen_.squares[square].caption}});
    switch (static_cast<Event>(n)) {
    case Event::Blank:
        PlaySoundEffect(Sound::Plain);
        AwaitOk(AfterOk::EndTurn);
        screen_.messageLine = Translate("message", "空白マスに止まりました。");
        break;
    case Event::Goal:
        AwaitOk(AfterOk::ApplyEvent);
        screen_.messageLine = Translate("message", "{name}さんがゴールに到着しました!!", {{"name", state_.PlayerNames[player]}});
        break;
    case Event::RollAgain:
        PlaySoundEffect(Sound::Good);
        state_.ExtraTurn = true;
        AwaitOk(AfterOk::EndTurn);
        screen_.messageLine = landing;
        break;
    case Event::RestOnce:
    case Event::RestTwice:
        PlaySoundEffect(Sound::Bad);
        AddRests(player, n == Number(Event::RestOnce) ? 1 : 2);
        AwaitOk(AfterOk::EndTurn);
        screen_.messageLine = landing;
        break;
    case Event::Surprise:
        PickSurpriseEvent();
        AwaitOk(AfterOk::ApplyEvent);
        screen_.messageLine = landing;
        break;
    case Event::Start:
        PlaySoundEffect(Sound::Plain);
        AwaitOk(AfterOk::EndTurn);
        screen_.messageLine = landing;
        break;
    default:
        AwaitOk(AfterOk::ApplyEvent);
        screen_.messageLine = landing;
        break;
    }
}

void Game::EndTurn() {
    const int player = state_.CurrentPlayer;
    screen_.panels[player].back = PlayerColor(player, false);
    if (state_.Rests[player] == 0) screen_.restMarkers[player].visible = false;
    // A blank turn lasts until the end of its owner's next turn.
    if (state_.BlankTurn && state_.BlankTurnOwner == player) LiftBlankTurn();
    if (state_.BlankTurnOwner == -1) state_.BlankTurnOwner = player;
    if (++state_.CurrentPlayer >= state_.PlayerCount) {
        state_.CurrentPlayer = 0;
        ++state_.TurnNumber;
    }
    BeginTurn();
}

void Game::DeclareWinner() {
    const int player = state_.CurrentPlayer;
    screen_.messageLine = Translate("message", "{name}さんの優勝です!!", {{"name", state_.PlayerNames[player]}});
    screen_.windowBack = PlayerColor(player, false);
    if (observer_) observer_->OnWin(player);
    ResetGame(ResetMode::StopGame);
}

void Game::ChooseGameMenu(GameMenu item) {
    // Disabled items cannot be chosen.
    const int index = Index(item);
    if (index < 0 || index >= kGameMenuItems || !screen_.menus.game[index]) return;
    switch (item) {
    case GameMenu::New:
        StartGame(0);
        break;
    case GameMenu::Stop:
        screen_.messageLine = Translate("message", "ゲームは中止されました。");
        ResetGame(ResetMode::StopGame);
        break;
    case GameMenu::SameConditions:
        StartGame(1);
        break;
    case GameMenu::Quit:
        dialogs_->CloseMainWindow();
        break;
    case GameMenu::Separator:
        break;
    }
    ShowPieceSquares();
}

}  // namespace masu
