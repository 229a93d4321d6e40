// The chores every part of the rules shares: the random draws of the rules,
// the square's event number, the die button's face and wait, the sound
// switch, and what the board shows of the seats.
#include "engine/Table.h"

#include <charconv>

namespace masu {

int ParseEventTag(const std::string& tag) {
    int number = -1;
    const auto [end, error] = std::from_chars(tag.data(), tag.data() + tag.size(), number);
    if (error != std::errc{} || end != tag.data() + tag.size()) return -1;
    return number;
}

Table::Table(RandomSource& random, Dialogs& dialogs, Speaker& speaker, const Texts& texts)
    : random(&random), dialogs(&dialogs), speaker(&speaker), texts(&texts),
      buttonCaptions{Translate("die", kRollCaption), Translate("die", kStopCaption), Translate("die", kOkCaption)} {}

int Table::DrawIndex(int n) {
    // The integer part of draw x n, kept below n whatever the source hands out.
    if (n <= 0) return 0;
    const int index = static_cast<int>(random->Next() * n);
    return index < 0 ? 0 : (index >= n ? n - 1 : index);
}

int Table::DrawAnyPlayer() { return DrawIndex(state.PlayerCount); }

int Table::DrawOtherPlayer() {
    const int drawn = DrawIndex(state.PlayerCount - 1);
    return drawn >= state.CurrentPlayer ? drawn + 1 : drawn;
}

int Table::DrawSquare() { return DrawIndex(state.SquareCount + 1); }

int Table::SquareEventNumber(int square) const {
    const SquareLabel& label = screen.squares[square];
    if (!label.tag.empty()) return ParseEventTag(label.tag);
    if (square == state.SquareCount) return kGoalEvent;
    if (square == 0) return kStartEvent;
    return -1;
}

void Table::ShowButtonFace(ButtonFace face) {
    screen.dieButton.face = face;
    screen.dieButton.caption = buttonCaptions[static_cast<int>(face)];
}

void Table::AwaitOk(AfterOk action) {
    state.OkAction = action;
    state.OkPending = true;
    ShowButtonFace(ButtonFace::Ok);
    if (state.RestAck) {
        state.RestAck = false;
        screen.dieButton.enabled = true;
    } else {
        screen.dieButton.enabled = false;
        state.AutoPressTicks = kAutoOkTicks;
    }
}

bool Table::CurrentPlayerSeated() const {
    const int player = state.CurrentPlayer;
    return player >= 0 && player < state.PlayerCount && player < static_cast<int>(state.Positions.size());
}

void Table::PlaySoundEffect(Sound sound) {
    const int id = static_cast<int>(sound);
    if (observer) observer->OnSound(id);
    if (!screen.menus.soundChecked) return;
    speaker->PlaySound(id);
}

void Table::ShowPieceSquares() {
    const int seated = static_cast<int>(state.Positions.size());
    for (int i = 0; i < kMaxPlayers; ++i) screen.pieces[i].square = i < seated ? state.Positions[i] : -1;
}

}  // namespace masu
