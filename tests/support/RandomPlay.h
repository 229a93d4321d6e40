// Random play: a seeded stream of what players can do - ticks, die-button
// clicks, menu items, setup dialogs closed in every way with random setups -
// run against the game with its invariants checked after every action and at
// every tick. A failing stream can be shrunk to the shortest one that still
// fails, and every stream replays exactly.
#pragma once

#include "engine/Rules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace masu {

struct PlayAction {
    enum Kind : std::uint8_t { kTicks, kClickDie, kMenuGame, kMenuSound, kMenuSpeed, kMenuAbout };
    enum DialogClose : std::uint8_t { kOk, kCancel, kCloseBox };

    Kind kind = kTicks;
    int arg = 1;  // ticks to run, or the menu item's index

    // How a setup dialog opened by this action is answered.
    DialogClose close = kOk;
    bool keepForm = false;  // press OK on the form as it opened
    int way = 3, players = 2, difficulty = 1;
    bool shuffle = true;
    std::array<bool, kMaxPlayers> com{};
    std::array<int, kMaxPlayers> names{};  // indices into RandomPlayNames()
};

// Names players might type, hostile ones among them.
const std::vector<std::string>& RandomPlayNames();

std::vector<PlayAction> RandomActions(std::uint64_t seed, std::size_t count);
// The same kind of stream, read from arbitrary bytes (for the fuzzer).
std::vector<PlayAction> ActionsFromBytes(const std::uint8_t* data, std::size_t size);

struct PlayReport {
    std::size_t actionsRun = 0;
    std::uint64_t ticks = 0;
    int gamesStarted = 0;
    int gamesWon = 0;
    std::optional<std::string> violation;  // the first rule broken
    std::size_t failingAction = 0;         // index of the action it broke in
};

// Plays the actions on a fresh game whose draws come from `drawSeed`.
PlayReport RunActions(const std::vector<PlayAction>& actions, std::uint64_t drawSeed);

// The shortest stream found for which `fails` still holds (delta debugging).
std::vector<PlayAction> Shrink(std::vector<PlayAction> actions,
                               const std::function<bool(const std::vector<PlayAction>&)>& fails);
// The shortest stream found that still breaks a rule.
std::vector<PlayAction> ShrinkFailure(std::vector<PlayAction> actions, std::uint64_t drawSeed);

std::string Describe(const PlayAction& action);

}  // namespace masu
