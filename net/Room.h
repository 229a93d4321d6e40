// A hosted game: the one engine of the room, its seats and who plays them,
// and the screens it has to send. No sockets: the server feeds it what
// peers asked for and sends what it gives, so every rule of a room is
// tested without a network.
#pragma once

#include "engine/Game.h"
#include "net/Protocol.h"

#include <QByteArray>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace masu::net {

// How the host sets up its game: what its setup dialog would be filled with.
struct HostSetup {
    int players = kMinPlayers;
    std::array<bool, kMaxPlayers> com{};  // seats played by the computer
    int squares = kLongestTrack;
    int difficulty = 1;  // 0 easy, 1 normal, 2 hard
    SpeedMenu speed = SpeedMenu::Normal;
    std::array<std::string, kMaxPlayers> names{};  // by seat; empty: the game's own
};

// How long a seat waits for the player who dropped from a running game.
inline constexpr int kSeatKeptMs = 60'000;

class Room final : private Dialogs, private Speaker {
public:
    // `random` and `texts` must outlive the room.
    Room(std::string code, const HostSetup& setup, RandomSource& random, const Texts& texts = OwnTexts());

    const std::string& code() const { return code_; }
    const Game& game() const { return game_; }
    // Tells `observer` what happens in the game, as a game log does.
    void SetObserver(GameObserver* observer) { game_.SetObserver(observer); }

    // Seats a peer: the seat asked for, or the first free one played by a
    // person. None when that seat is taken, the computer's or not in the game.
    std::optional<int> TakeSeat(std::optional<int> asked);
    // The seat's player left. Outside a game the seat is free at once; in a
    // running game it is kept kSeatKeptMs for its player to take it again,
    // and then handed to the computer for the rest of the game.
    void FreeSeat(int seat);
    // Counts `ms` off the seats kept for players who dropped.
    void PassTime(int ms);
    // Whether a seat is kept for a player who dropped: time counts.
    bool Keeps() const;
    // What every player is to be told since the last call (a player dropped,
    // came back, or left the seat to the computer), in the room's language.
    std::vector<std::string> TakeNotices() { return std::exchange(notices_, {}); }
    // The game starts once every seat played by a person is taken.
    void StartWhenSeated();

    // A press of the die button showing `face`, by the player of `seat`:
    // taken only on that seat's turn while the button is enabled with that
    // face. Whether it was taken.
    bool Press(int seat, ButtonFace face);
    void Tick();
    // Whether the next tick would change nothing, and the tick's interval.
    bool TickIsIdle() const { return game_.TickIsIdle(); }
    int interval() const { return game_.screen().timerInterval; }
    // Started, and played to its winner (or stopped for lack of draws).
    bool Over() const { return started_ && !game_.Playing(); }

    // What changed since the last call, for every joined window; none when
    // nothing did.
    std::optional<QByteArray> TakeDelta();
    // The screen as the last delta left it, whole, for a window that joins now.
    QByteArray WholeScreen() const { return ScreenMessage(seq_, sent_, sentPlayer_, {}); }
    std::int64_t seq() const { return seq_; }  // screens sent
    // The seat whose turn it is, -1 outside a game.
    int Player() const { return game_.Playing() ? game_.state().CurrentPlayer : -1; }

private:
    std::optional<SetupForm> RunSetupDialog(const SetupForm& last) override;
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void CloseMainWindow() override {}
    void PlaySound(int id) override { sounds_.push_back(id); }
    // Runs one entry point of the game; a recorded game whose draws ran out
    // is stopped.
    template <class Entry>
    void Run(Entry entry);
    bool Computers(int seat) const;  // the computer plays it, from the start or since its player left
    void Tell(const char* source, int seat);

    std::string code_;
    HostSetup setup_;
    Game game_;
    std::array<bool, kMaxPlayers> taken_{};
    std::array<int, kMaxPlayers> keptMs_{};  // how long each seat still waits for its player; 0: it does not
    std::vector<std::string> notices_;
    bool started_ = false;
    Screen sent_;              // the screen every joined window has
    int sentPlayer_ = -1;      // and whose turn it has
    std::int64_t seq_ = 0;     // screens sent
    std::vector<int> sounds_;  // played since the last delta
};

}  // namespace masu::net
