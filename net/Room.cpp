/*
 * Holds one game for the peers seated at it, answering its setup dialog from the host's settings
 * and queueing sounds and notices until they are fetched. The start, a press and a tick enter the
 * game through Run, which stops it when the draws run out. FreeSeat starts a seat's wait, PassTime
 * counts it down and TakeSeat ends it. Changes pile up between calls to TakeDelta, which measures
 * them against sent_.
 */
#include "net/Room.h"

#include "engine/SetupForm.h"

#include <algorithm>
#include <iostream>

namespace masu::net {
namespace {

// What every player is told of a seat whose player dropped.
constexpr const char* kDropped =
    Listed("network", "{name}さんの接続が切れました。{seconds}秒のうちに戻らなければ、以後はCOMが打ちます。");
constexpr const char* kCameBack = Listed("network", "{name}さんが戻りました。");
constexpr const char* kHandedOver = Listed("network", "{name}さんが戻らないので、以後はCOMが打ちます。");

}  // namespace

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
    // at() throws for a difficulty outside the list; a negative one turns into a huge index and
    // throws too.
    form.difficulty = SetupForm::DifficultyEntries().at(static_cast<std::size_t>(setup_.difficulty));
    // Seats stay where they were taken: the host does not shuffle them.
    form.shuffle = false;
    form.com = setup_.com;
    for (int seat = 0; seat < kMaxPlayers; ++seat)
        if (!setup_.names[seat].empty()) form.names[seat] = setup_.names[seat];
    return form;
}

bool Room::Computers(int seat) const {
    const std::vector<bool>& com = game_.state().IsCom;
    return setup_.com[seat] || (started_ && seat < static_cast<int>(com.size()) && com[seat]);
}

std::optional<int> Room::TakeSeat(std::optional<int> asked) {
    for (int seat = 0; seat < setup_.players; ++seat) {
        // A seat asked for is never swapped for another: the loop passes over the rest, so seat 2
        // in a game of two gives none.
        if ((asked && seat != *asked) || taken_[seat] || Computers(seat)) continue;
        taken_[seat] = true;
        // The exchange ends the wait and tells whether there was one, so a first join makes no
        // notice.
        if (std::exchange(keptMs_[seat], 0) > 0) Tell(kCameBack, seat);
        return seat;
    }
    return std::nullopt;
}

void Room::FreeSeat(int seat) {
    if (seat < 0 || seat >= kMaxPlayers || !taken_[seat]) return;
    taken_[seat] = false;
    if (!game_.Playing()) return;
    keptMs_[seat] = kSeatKeptMs;
    Tell(kDropped, seat);
}

void Room::PassTime(int ms) {
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        if (keptMs_[seat] <= 0) continue;
        // A seat with 5000 ms left ends at 0 when 6000 pass, and the test above then skips it, so
        // it is handed over once. If the game has ended meanwhile, the wait runs out unannounced.
        keptMs_[seat] = std::max(0, keptMs_[seat] - std::max(ms, 0));
        if (keptMs_[seat] > 0 || !game_.Playing()) continue;
        game_.LeaveSeat(seat);
        Tell(kHandedOver, seat);
    }
}

bool Room::Keeps() const {
    return std::any_of(keptMs_.begin(), keptMs_.end(), [](int ms) { return ms > 0; });
}

void Room::Tell(const char* source, int seat) {
    const std::string& name = game_.state().PlayerNames.at(static_cast<std::size_t>(seat));
    const std::string seconds = std::to_string(kSeatKeptMs / 1000);
    notices_.push_back(Translated(game_.texts(), "network", source, {{kNameField, name}, {"seconds", seconds}}).text);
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
    // The size check must come before IsCom is indexed. Comparing the face refuses a press meant
    // for what the button showed before.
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
    // The number moves only when a delta is made, so a call that finds nothing leaves no gap.
    ++seq_;
    sent_ = game_.screen();
    sentPlayer_ = Player();
    sounds_.clear();
    return delta;
}

}  // namespace masu::net
