// The log of one game as JSON Lines: one object per thing that happens, each
// with the tick it happened in ("t") and what it was ("e"), and after every
// call into the game the message line, positions, rests and blank turn
// wherever they changed. A game broken off by a signal ends on a line of
// its own: {"t":tick,"e":"interrupted","signal":"SIGINT"}.
#pragma once

#include "sim/Json.h"
#include "sim/Output.h"
#include "sim/Simulation.h"

#include <string>
#include <vector>

namespace masu::sim {

class GameLog final : public GameObserver, public CallWatcher {
public:
    explicit GameLog(CheckedOutput& out) : out_(out) {}

    void BeginCall(long long tick) override { tick_ = tick; }
    void EndCall(const Game& game) override;

    void OnSeats(const GameState& state) override;
    void OnDeal(const std::vector<int>& events) override;
    void OnTurn(int turn, int player) override;
    void OnRoll(int face, bool backward) override;
    void OnLand(int square, int n) override;
    void OnApply(int n) override;
    void OnSound(int id) override;
    void OnRemoved(int square) override;
    void OnWin(int player) override;

    // The last line of a game broken off by `signal` ("SIGINT").
    void Interrupted(const char* signal);

private:
    // {"t":tick,"e":"event"}, for the line's own members to follow.
    JsonObject Line(const char* event) const;
    // Writes the line and its newline.
    void Write(const JsonObject& line);

    CheckedOutput& out_;
    long long tick_ = 0;
    // As they were at the end of the previous call.
    std::string message_;
    std::vector<int> positions_;
    std::vector<int> rests_;
    bool blank_ = false;
};

}  // namespace masu::sim
