/*
 * Translates between the texts selected in the setup lists and the numbers a game runs on. Each
 * list is built in the order of its values, so an entry's index is enough to convert either way:
 * track 15 + 5 * index, seats 2 + index, difficulty the index itself. FromGame goes from number to
 * index to text, and Accept goes back from text to index to number. Both fall back to a default
 * when a value has no entry, so reordering a list would change what its texts mean to the game.
 */
#include "engine/SetupForm.h"

#include "engine/GameState.h"

#include <charconv>
#include <cmath>

namespace masu {

// The search runs on after a match, so of two equal entries the later index is returned; an empty
// list gives -1.
int ComboIndex(const std::vector<std::string>& entries, const std::string& text) {
    int found = -1;
    const int count = static_cast<int>(entries.size());
    for (int i = 0; i < count; ++i) {
        if (entries[i] == text) found = i;
    }
    return found;
}

const std::vector<std::string>& SetupForm::WayEntries() {
    static const std::vector<std::string> entries = [] {
        std::vector<std::string> lengths;
        for (const int length : kTrackLengths) lengths.push_back(std::to_string(length));
        return lengths;
    }();
    return entries;
}

const std::vector<std::string>& SetupForm::PlayerCountEntries() {
    static const std::vector<std::string> entries = [] {
        std::vector<std::string> counts;
        for (int count = kMinPlayers; count <= kMaxPlayers; ++count) counts.push_back(std::to_string(count));
        return counts;
    }();
    return entries;
}

const std::vector<std::string>& SetupForm::DifficultyEntries() {
    static const std::vector<std::string> entries(kDifficultyNames.begin(), kDifficultyNames.end());
    return entries;
}

std::array<std::string, kMaxPlayers> SetupForm::DefaultNames(const Texts& texts) {
    std::array<std::string, kMaxPlayers> names;
    for (int i = 0; i < kMaxPlayers; ++i)
        names[i] = Fill(texts.Translate("dialog", "プレーヤー{number}"), {{"number", std::to_string(i + 1)}}).text;
    return names;
}

namespace {

// The entry at index, or the fallback when the index is out of the list.
const std::string& EntryOr(const std::vector<std::string>& entries, int index,
                           const std::string& fallback) {
    return index >= 0 && index < static_cast<int>(entries.size()) ? entries[index] : fallback;
}

// The list's index of text, or of the default entry when text is not listed.
int IndexOr(const std::vector<std::string>& entries, const std::string& text, int fallback) {
    const int index = ComboIndex(entries, text);
    return index >= 0 ? index : fallback;
}

}  // namespace

SetupForm SetupForm::Defaults(const Texts& texts) {
    SetupForm form;
    form.names = DefaultNames(texts);
    return form;
}

SetupForm SetupForm::FromGame(const GameState& state, const Texts& texts) {
    SetupForm form = Defaults(texts);
    // Rounds to the nearest listed length, since the count need not be a multiple of five: 18
    // gives 0.6, so index 1 and "20". A forgotten setup has count 0, which gives -3, and EntryOr
    // then keeps the default.
    const int wayIndex =
        static_cast<int>(std::nearbyint((state.SquareCount - kShortestTrack) / static_cast<double>(kTrackStep)));
    form.way = EntryOr(WayEntries(), wayIndex, form.way);
    form.playerCount = EntryOr(PlayerCountEntries(), state.PlayerCount - kMinPlayers, form.playerCount);
    form.difficulty = EntryOr(DifficultyEntries(), state.Difficulty, form.difficulty);
    form.shuffle = state.ShuffleOrder;
    // Bounded by both lists as well as by the count, so a state with shorter lists is never read
    // past its end.
    const int seats = std::min<int>(state.PlayerCount, std::min(state.IsCom.size(), state.PlayerNames.size()));
    for (int i = 0; i < seats && i < kMaxPlayers; ++i) {
        form.com[i] = state.IsCom[i];
        form.names[i] = state.PlayerNames[i];
    }
    return form;
}

// Rows count from 0, so "3" shows rows 0 to 2. Text that is not a number leaves the count at 0 and
// hides every row.
bool SetupForm::RowVisible(int row) const {
    int players = 0;
    std::from_chars(playerCount.data(), playerCount.data() + playerCount.size(), players);
    return players > row;
}

void SetupForm::Accept(GameState& state) const {
    // Every list always has one of its own entries selected; a text that is
    // not an entry falls back to the list's default rather than a broken game.
    state.SquareCount = kTrackLengths[IndexOr(WayEntries(), way, kTrackLengthCount - 1)];
    // Clearing the board sets SquareCount back from this copy, so the two must start out equal.
    state.ChosenSquareCount = state.SquareCount;
    state.PlayerCount = kMinPlayers + IndexOr(PlayerCountEntries(), playerCount, kMaxPlayers - kMinPlayers);
    // The lists take the new seat count before the loop below writes to them by index, and every
    // piece starts on square 0.
    state.IsCom.assign(state.PlayerCount, false);
    state.PlayerNames.assign(state.PlayerCount, "");
    state.Positions.assign(state.PlayerCount, 0);
    state.Difficulty = IndexOr(DifficultyEntries(), difficulty, 1);
    state.ShuffleOrder = shuffle;
    for (int i = 0; i < state.PlayerCount; ++i) {
        state.IsCom[i] = com[i];
        state.PlayerNames[i] = names[i];
    }
}

}  // namespace masu
