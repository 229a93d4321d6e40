#include "sim/GameLog.h"

#include "sim/Json.h"

#include <algorithm>

namespace masu::sim {

namespace {

const char* Bool(bool value) { return value ? "true" : "false"; }

std::string IntArray(const std::vector<int>& list) {
    return JsonArray(list, [](int value) { return std::to_string(value); });
}

std::string Field(const char* key, const std::string& value) {
    return std::string(",\"") + key + "\":" + value;
}

std::string Field(const char* key, long long value) { return Field(key, std::to_string(value)); }

}  // namespace

void GameLog::Line(const char* event, const std::string& fields) {
    out_.Write("{\"t\":" + std::to_string(tick_) + ",\"e\":\"" + event + '"' + fields + "}\n");
}

void GameLog::OnSeats(const GameState& state) {
    const std::vector<std::string>& names = state.PlayerNames;
    Line("seats", Field("names", JsonArray(names, [](const std::string& name) { return JsonString(name); })) +
                      Field("com", JsonArray(state.IsCom, [](bool c) { return std::string(Bool(c)); })));
}

void GameLog::OnDeal(const std::vector<int>& events) { Line("deal", Field("events", IntArray(events))); }

void GameLog::OnTurn(int turn, int player) { Line("turn", Field("turn", turn) + Field("player", player)); }

void GameLog::OnRoll(int face, bool backward) {
    Line("roll", Field("face", face) + Field("backward", Bool(backward)));
}

void GameLog::OnLand(int square, int n) { Line("land", Field("square", square) + Field("n", n)); }

void GameLog::OnApply(int n) { Line("apply", Field("n", n)); }

void GameLog::OnSound(int id) { Line("sound", Field("id", id)); }

void GameLog::OnRemoved(int square) { Line("removed", Field("square", square)); }

void GameLog::OnWin(int player) { Line("win", Field("player", player)); }

void GameLog::Interrupted(const char* signal) { Line("interrupted", Field("signal", JsonString(signal))); }

void GameLog::EndCall(const Game& game) {
    const GameState& state = game.state();
    if (game.screen().Label3 != message_) {
        message_ = game.screen().Label3;
        Line("msg", Field("text", JsonString(message_)));
    }
    if (state.Positions != positions_) {
        positions_ = state.Positions;
        Line("pos", Field("p", IntArray(positions_)));
    }
    const int seated = std::min<int>(state.PlayerCount, kMaxPlayers);
    const std::vector<int> rests(state.Rests.begin(), state.Rests.begin() + std::max(seated, 0));
    if (rests != rests_) {
        rests_ = rests;
        Line("rests", Field("r", IntArray(rests_)));
    }
    if (state.BlankTurn != blank_) {
        blank_ = state.BlankTurn;
        Line("blank", Field("on", Bool(blank_)));
    }
}

}  // namespace masu::sim
