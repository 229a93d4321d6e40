// A game from its start to its winner: the start through the setup dialog,
// every turn's beginning and end, the die button, the landing, and the tick.
#include "engine/TurnCycle.h"

#include "engine/Board.h"
#include "engine/BoardEvents.h"
#include "engine/Dealing.h"
#include "engine/Reset.h"
#include "engine/SetupForm.h"
#include "engine/SquareEvents.h"

#include <optional>
#include <string>

namespace masu {

// The dialog is filled in from the state when the conditions are kept, so only a new game also
// runs the ForgetSetup reset. Nothing is written back until Accept, and the shuffle, square count
// and deal come after it because they work on the accepted setup.
void StartGame(Table& table, Start start) {
    GameState& s = table.state;
    Screen& screen = table.screen;
    ResetGame(table, ResetMode::ClearBoard);
    if (start == Start::NewGame) ResetGame(table, ResetMode::ForgetSetup);
    const SetupForm last =
        start == Start::NewGame ? SetupForm::Defaults(*table.texts) : SetupForm::FromGame(s, *table.texts);
    const std::optional<SetupForm> chosen = table.dialogs->RunSetupDialog(last);
    if (!chosen) return;
    chosen->Accept(s);

    // Shuffling comes before OnSeats so that the observer is told the order actually played.
    if (s.ShuffleOrder) ShufflePlayers(table);
    if (table.observer) table.observer->OnSeats(s);
    SetPanelCount(screen, s.PlayerCount - 1);
    SetSquareCount(screen, s.SquareCount);
    DealSquareEvents(table);
    // DrawIndex(6) gives 0 to 5, so the face shown starts between 1 and 6.
    s.DieFace = table.DrawIndex(6) + 1;
    DrawDie(screen.die, s.DieFace, s.Backward);
    SetGameControls(table, true, Controls::Menus);
    SetGameControls(table, true, Controls::Pieces);
    s.CurrentPlayer = 0;
    s.TurnNumber = 1;
    BeginTurn(table);
}

// Reached from StartGame, from EndTurn, and straight from PressDieButton for an extra turn. In
// that last case CurrentPlayer and TurnNumber are unchanged, so the observer hears the same pair
// again.
void BeginTurn(Table& table) {
    GameState& s = table.state;
    Screen& screen = table.screen;
    const int player = s.CurrentPlayer;
    if (table.observer) table.observer->OnTurn(s.TurnNumber, player);
    screen.stepCounter.clear();
    // A piece that reached the goal with steps left was turned round; without this its owner's
    // successor would walk backward too.
    s.Backward = false;
    ClearSquareColors(screen);
    HighlightCurrentSquare(table);
    screen.panels[player].back = PlayerColor(player, true);
    const std::string& name = s.PlayerNames[player];
    screen.messageLine = table.Translate("message", "{name}さんの番です。", {{"name", name}});
    screen.infoBox =
        table.Translate("info", "難易度: {difficulty}", {{"difficulty", DifficultyName(s.Difficulty, *table.texts)}}) +
        kLineBreak + table.Translate("info", "{turn}ターン目", {{"turn", std::to_string(s.TurnNumber)}}) + kLineBreak;
    RefreshPanels(screen, s, *table.texts);

    // A rest is used up as the turn begins: with 2 rests, this turn leaves 1 and the player's next
    // turn leaves 0, and both end without a roll.
    if (s.Rests[player] > 0) {
        --s.Rests[player];
        screen.messageLine = table.Translate("message", "{name}さんはお休みです。", {{"name", name}});
        if (!s.IsCom[player]) {
            // Must be set before AwaitOk, which consumes it: the button then stays enabled for a
            // click instead of starting the automatic OK countdown.
            s.RestAck = true;
            screen.messageLine += kLineBreak + table.Translate("message", "OKボタンを押して下さい。");
        }
        table.AwaitOk(AfterOk::EndTurn);
    } else if (s.IsCom[player]) {
        screen.dieButton.enabled = false;
        // RunTick counts this down and presses the button in the computer's place.
        s.AutoPressTicks = kComputerStartTicks;
    } else {
        screen.dieButton.enabled = true;
        screen.messageLine += kLineBreak + table.Translate("message", "サイコロをふって下さい。");
    }
}

void PressDieButton(Table& table) {
    GameState& s = table.state;
    if (s.OkPending) {
        // Cleared before the action runs, because the action can ask for a new OK: EndTurn may
        // begin the turn of a resting player, whose AwaitOk sets the flag and the OK face again.
        s.OkPending = false;
        table.ShowButtonFace(ButtonFace::Roll);
        if (s.OkAction == AfterOk::ApplyEvent) {
            table.screen.dieButton.enabled = false;
            ApplySquareEvent(table);
        } else if (s.OkAction == AfterOk::EndTurn) {
            if (s.ExtraTurn) {
                // EndTurn is skipped, so the same player goes on and no blank turn is lifted.
                // Clearing the flag first keeps it to one extra turn.
                s.ExtraTurn = false;
                BeginTurn(table);
            } else {
                table.screen.messageLine.clear();
                EndTurn(table);
            }
        }
        return;
    }
    if (!table.CurrentPlayerSeated()) return;
    if (s.Rolling) {
        StopDie(table);
    } else {
        StartDie(table);
    }
}

void LandOnSquare(Table& table) {
    GameState& s = table.state;
    Screen& screen = table.screen;
    const int player = s.CurrentPlayer;
    const int square = s.Positions[player];
    int n = table.SquareEventNumber(square);
    // A blank turn overrides whatever the square holds, even the goal, and the observer is given
    // the overriding number.
    if (s.BlankTurn) n = Number(Event::Blank);
    if (table.observer) table.observer->OnLand(square, n);
    // The square's caption as the board shows it, in the player's language.
    const Sentence landing =
        table.Translate("message", "\"{caption}\"マスに止まりました。", {{"caption", screen.squares[square].caption}});
    switch (static_cast<Event>(n)) {
    case Event::Blank:
        table.PlaySoundEffect(Sound::Plain);
        table.AwaitOk(AfterOk::EndTurn);
        screen.messageLine = table.Translate("message", "空白マスに止まりました。");
        break;
    case Event::Goal:
        table.AwaitOk(AfterOk::ApplyEvent);
        screen.messageLine =
            table.Translate("message", "{name}さんがゴールに到着しました!!", {{"name", s.PlayerNames[player]}});
        break;
    case Event::RollAgain:
        table.PlaySoundEffect(Sound::Good);
        // Read only when the OK is pressed, where it replaces the end of the turn.
        s.ExtraTurn = true;
        table.AwaitOk(AfterOk::EndTurn);
        screen.messageLine = landing;
        break;
    case Event::RestOnce:
    case Event::RestTwice:
        table.PlaySoundEffect(Sound::Bad);
        // The rests are counted from the player's next turn, since this one is already spent.
        AddRests(table, player, n == Number(Event::RestOnce) ? 1 : 2);
        table.AwaitOk(AfterOk::EndTurn);
        screen.messageLine = landing;
        break;
    case Event::Surprise:
        // Drawn now, ahead of the OK, so that ApplySquareEvent finds the surprise already chosen.
        PickSurpriseEvent(table);
        table.AwaitOk(AfterOk::ApplyEvent);
        screen.messageLine = landing;
        break;
    case Event::Start:
        table.PlaySoundEffect(Sound::Plain);
        table.AwaitOk(AfterOk::EndTurn);
        screen.messageLine = landing;
        break;
    default:
        table.AwaitOk(AfterOk::ApplyEvent);
        screen.messageLine = landing;
        break;
    }
}

void EndTurn(Table& table) {
    GameState& s = table.state;
    const int player = s.CurrentPlayer;
    table.screen.panels[player].back = PlayerColor(player, false);
    // After a rest of two turns the marker survives the first skipped turn (1 left) and goes at
    // the end of the second (0 left).
    if (s.Rests[player] == 0) table.screen.restMarkers[player].visible = false;
    // A blank turn lasts until the end of its owner's next turn.
    if (s.BlankTurn && s.BlankTurnOwner == player) LiftBlankTurn(table);
    // An owner of -1 means nobody has claimed the blank turn yet. Claiming after the check above
    // keeps it from being lifted in the same call: with three players, one claimed by player 1
    // still covers the turns of 2, 0 and 1.
    if (s.BlankTurnOwner == -1) s.BlankTurnOwner = player;
    // TurnNumber counts rounds: with four players, seat 3 is followed by seat 0 and the number
    // goes up by one.
    if (++s.CurrentPlayer >= s.PlayerCount) {
        s.CurrentPlayer = 0;
        ++s.TurnNumber;
    }
    BeginTurn(table);
}

void HandSeatToComputer(Table& table, int seat) {
    GameState& s = table.state;
    if (!s.InGame || seat < 0 || seat >= s.PlayerCount || s.IsCom[seat]) return;
    s.IsCom[seat] = true;
    RefreshPanels(table.screen, s, *table.texts);
    ButtonState& button = table.screen.dieButton;
    // A disabled button means no click is awaited, so the turn carries on by itself and needs no
    // new countdown.
    if (seat != s.CurrentPlayer || !button.enabled) return;
    // The button waited for this seat's person: the computer's press of
    // that face is due instead.
    button.enabled = false;
    if (s.Rolling) {
        s.AutoStopTicks = kComputerStopTicks;
    } else {
        s.AutoPressTicks = s.OkPending ? kAutoOkTicks : kComputerStartTicks;
    }
}

// The die, the movement and the automatic press are handled in that order, so a later block sees
// what an earlier one changed in the same tick.
void RunTick(Table& table) {
    GameState& s = table.state;
    if (TickIsIdle(s)) return;  // nothing below would change
    // Pieces change squares only when a step ends or the die button is
    // pressed; most ticks only spin the die or move a piece one frame.
    bool seatsChanged = false;

    if (s.Rolling) {
        // The face runs 1 to 6: after 6 the increment gives 7, which wraps to 1.
        if (++s.DieFace >= 7) s.DieFace = 1;
        DrawDie(table.screen.die, s.DieFace, s.Backward);
        // Zero means no countdown is set, so a person's die spins until clicked; a value of 1
        // fires on this tick.
        if (s.AutoStopTicks > 0 && --s.AutoStopTicks == 0) {
            PressDieButton(table);
            seatsChanged = true;
        }
    }
    if (PiecesMoving(s)) {
        const Frame frame = MoveOneFrame(table);
        if (frame != Frame::Moving) seatsChanged = true;
        // A landing that starts the automatic OK countdown loses its first tick to the check just
        // below.
        if (frame == Frame::Landed) LandOnSquare(table);
    }
    // Automatic press of the die button.
    if (s.AutoPressTicks > 0 && --s.AutoPressTicks == 0) {
        // The counter is already 0 here, so a countdown started by the press, such as the next
        // computer player's, is kept.
        PressDieButton(table);
        seatsChanged = true;
    }
    if (seatsChanged) table.ShowPieceSquares();
}

}  // namespace masu
