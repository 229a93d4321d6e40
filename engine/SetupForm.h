// A game's setup as the setup dialog's controls hold it: what the dialog
// shows when it opens, which rows and colour words are visible, and what a
// setup its OK chose makes of the game. The game hands the dialog the last
// setup and takes back the new one; the Qt dialog mirrors this, and scripted
// setups in tests and simulations use it directly, so both go through the
// same rules.
#pragma once

#include "engine/Rules.h"

#include <array>
#include <string>
#include <vector>

namespace masu {

struct GameState;

// Index of the last entry equal to text, or -1.
int ComboIndex(const std::vector<std::string>& entries, const std::string& text);

struct SetupForm {
    static const std::vector<std::string>& WayEntries();          // the track lengths
    static const std::vector<std::string>& PlayerCountEntries();  // the seat counts
    static const std::vector<std::string>& DifficultyEntries();   // the difficulty words, the game's own
    // The seats' names in a new game: "プレーヤー1" to "プレーヤー4".
    static std::array<std::string, kMaxPlayers> DefaultNames(const Texts& texts = OwnTexts());

    // Selected text of each drop-down list.
    std::string way = std::to_string(kLongestTrack);
    std::string playerCount = std::to_string(kMaxPlayers);
    std::string difficulty = kDifficultyNames[1];
    bool shuffle = true;
    std::array<bool, kMaxPlayers> com{};  // by seat: played by the computer, else by a person
    std::array<std::string, kMaxPlayers> names = DefaultNames();

    // A new game's setup: the defaults, with the seats' names in the
    // language of `texts`.
    static SetupForm Defaults(const Texts& texts = OwnTexts());
    // The setup of the game in `state`, for a game on the same conditions;
    // seats it has no player for keep their default names.
    static SetupForm FromGame(const GameState& state, const Texts& texts = OwnTexts());

    bool RowVisible(int row) const;  // the first n rows for n players
    bool ColorWordsVisible() const { return !shuffle; }

    // Sets the game in `state` up as the form says: track, seats, names,
    // difficulty and shuffle.
    void Accept(GameState& state) const;

    bool operator==(const SetupForm&) const = default;
};

}  // namespace masu
