/*
 * Writes a game's events as they are reported, each line stamped with the tick that BeginCall
 * stored last. EndCall then compares the game's state with the copies kept from the call before
 * and writes only what differs, so a call's events come ahead of the changes they led to.
 */
#include "sim/GameLog.h"

#include <algorithm>

namespace masu::sim {

// The tick and the event name go in first because JsonObject keeps the order of adding.
JsonObject GameLog::Line(const char* event) const {
    JsonObject line;
    line.Number("t", tick_).String("e", event);
    return line;
}

void GameLog::Write(const JsonObject& line) { out_.Write(line.Text() + "\n"); }

void GameLog::OnSeats(const GameState& state) {
    const std::vector<std::string>& names = state.PlayerNames;
    Write(Line("seats")
              .Json("names", JsonArray(names, [](const std::string& name) { return JsonString(name); }))
              .Json("com", JsonArray(state.IsCom, [](bool c) { return std::string(c ? "true" : "false"); })));
}

void GameLog::OnDeal(const std::vector<int>& events) { Write(Line("deal").Json("events", JsonNumbers(events))); }

void GameLog::OnTurn(int turn, int player) { Write(Line("turn").Number("turn", turn).Number("player", player)); }

void GameLog::OnRoll(int face, bool backward) { Write(Line("roll").Number("face", face).Bool("backward", backward)); }

void GameLog::OnLand(int square, int n) { Write(Line("land").Number("square", square).Number("n", n)); }

void GameLog::OnApply(int n) { Write(Line("apply").Number("n", n)); }

void GameLog::OnSound(int id) { Write(Line("sound").Number("id", id)); }

void GameLog::OnRemoved(int square) { Write(Line("removed").Number("square", square)); }

void GameLog::OnWin(int player) { Write(Line("win").Number("player", player)); }

void GameLog::Interrupted(const char* signal) { Write(Line("interrupted").String("signal", signal)); }

// The copies start out empty and blank_ false, so the first call logs just what differs from that:
// a blank turn that is off gets no line.
void GameLog::EndCall(const Game& game) {
    const GameState& state = game.state();
    if (game.screen().messageLine != message_) {
        message_ = game.screen().messageLine.text;
        Write(Line("msg").String("text", message_));
    }
    if (state.Positions != positions_) {
        positions_ = state.Positions;
        Write(Line("pos").Json("p", JsonNumbers(positions_)));
    }
    // The count is held between 0 and kMaxPlayers before it is used as a range: three players give
    // the first three rests, a negative count gives none.
    const int seated = std::min<int>(state.PlayerCount, kMaxPlayers);
    const std::vector<int> rests(state.Rests.begin(), state.Rests.begin() + std::max(seated, 0));
    if (rests != rests_) {
        rests_ = rests;
        Write(Line("rests").Json("r", JsonNumbers(rests_)));
    }
    if (state.BlankTurn != blank_) {
        blank_ = state.BlankTurn;
        Write(Line("blank").Bool("on", blank_));
    }
}

}  // namespace masu::sim
