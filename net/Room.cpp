#include "net/Room.h"

#include "engine/SetupForm.h"

#include <iostream>

namespace masu::net {

Room::Room(std::string code, const HostSetup& setup, RandomSource& random, const Texts& texts)
    : code_(std::move(code)), setup_(setup), game_(random, *this, *this, texts) {
    game_.Load();
    game_.ChooseSpeed(setup_.speed);
    sent_ = game_.screen();
}

std::optional<SetupForm> Room::RunSetupDialog(const SetupForm& last) {
    SetupForm form = last;
    form.way = std::to_string(setup_.squares);
    form.playerCount = std::to_string(setup_.players);
    form.difficulty = SetupForm::DifficultyEntries().at(static_cast<std::size_t>(setup_.difficulty));
    // Seats stay where they were taken: the host does not shuffle them.
    form.shuffle = false;
    form.com = setup_.com;
    for (int seat = 0; seat < kMaxPlayers; ++seat)
        if (!setup_.names[seat].empty()) form.names[seat] = setup_.names[seat];
    return form;
}

std::optional<int> Room::TakeSeat(std::optional<int> asked) {
    for (int seat = 0; seat < setup_.players; ++seat) {
        if ((asked && seat != *asked) || taken_[seat] || setup_.com[seat]) continue;
        taken_[seat] = true;
        return seat;
    }
    return std::nullopt;
}

void Room::FreeSeat(int seat) {
    if (seat >= 0 && seat < kMaxPlayers) taken_[seat] = false;
}

void Room::StartWhenSeated() {
    if (started_) return;
    for (int seat = 0; seat < setup_.players; ++seat)
        if (!setup_.com[seat] && !taken_[seat]) return;
    started_ = true;
    Run([this] { game_.ChooseGameMenu(GameMenu::New); });
}

bool Room::Press(int seat, ButtonFace face) {
    const GameState& state = game_.state();
    const ButtonState& button = game_.screen().dieButton;
    if (!game_.Playing() || state.CurrentPlayer != seat || seat >= static_cast<int>(state.IsCom.size()) ||
        state.IsCom[seat] || !button.enabled || button.face != face)
        return false;
    Run([this] { game_.ClickDieButton(); });
    return true;
}

void Room::Tick() {
    Run([this] { game_.Tick(); });
}

template <class Entry>
void Room::Run(Entry entry) {
    try {
        entry();
    } catch (const DrawsExhausted& error) {
        std::cerr << "masumeguri: " << error.what() << "; the game is stopped\n";
        try {
            game_.ChooseGameMenu(GameMenu::Stop);
        } catch (const DrawsExhausted&) {
            // The stop needs no draw.
        }
    }
}

std::optional<QByteArray> Room::TakeDelta() {
    std::optional<QByteArray> delta = DeltaMessage(seq_ + 1, sent_, game_.screen(), sentPlayer_, Player(), sounds_);
    if (!delta) return std::nullopt;
    ++seq_;
    sent_ = game_.screen();
    sentPlayer_ = Player();
    sounds_.clear();
    return delta;
}

}  // namespace masu::net
