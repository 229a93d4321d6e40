// The setup dialog's controls as data: what it shows when it opens, which
// rows and colour words are visible, and what its OK writes into the game.
// The Qt dialog mirrors this; scripted setups in tests and simulations use it
// directly, so both go through the same rules.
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
    std::array<bool, kMaxPlayers> com{};  // optCom(i) selected, else optMan(i)
    std::array<std::string, kMaxPlayers> names = DefaultNames();

    // The dialog as it opens: defaults for a new game (DialogMode 0), their
    // names in the language of `texts`, or filled in from the previous game
    // for the same conditions.
    static SetupForm Load(const GameState& state, const Texts& texts = OwnTexts());

    bool RowVisible(int row) const;  // the first n rows for n players
    bool ColorWordsVisible() const { return !shuffle; }

    // The OK button: writes the setup into the state, DialogMode 0.
    void Accept(GameState& state) const;
    // Cancel or the close box: only DialogMode changes, to 1.
    static void Cancel(GameState& state);
};

}  // namespace masu
