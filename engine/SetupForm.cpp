#include "engine/SetupForm.h"

#include "engine/GameState.h"

#include <charconv>
#include <cmath>

namespace masu {

int ComboIndex(const std::vector<std::string>& entries, const std::string& text) {
    int found = -1;
    const int count = static_cast<int>(entries.size());
    for (int i = 0; i < count; ++i) {
        if (entries[i] == text) found = i;
    }
    return found;
}

const std::vector<std::string>& SetupForm::WayEntries() {
    static const std::vector<std::string> entries{"15", "20", "25", "30"};
    return entries;
}

const std::vector<std::string>& SetupForm::PlayerCountEntries() {
    static const std::vector<std::string> entries{"2", "3", "4"};
    return entries;
}

const std::vector<std::string>& SetupForm::DifficultyEntries() {
    static const std::vector<std::string> entries{"易しい", "普通", "難しい"};
    return entries;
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

SetupForm SetupForm::Load(const GameState& state) {
    SetupForm form;
    if (state.DialogMode == 0) return form;
    const int wayIndex = static_cast<int>(std::nearbyint((state.SquareCount - 15) / 5.0));
    form.way = EntryOr(WayEntries(), wayIndex, form.way);
    form.playerCount = EntryOr(PlayerCountEntries(), state.PlayerCount - 2, form.playerCount);
    form.difficulty = EntryOr(DifficultyEntries(), state.Difficulty, form.difficulty);
    form.shuffle = state.ShuffleOrder;
    const int seats = std::min<int>(state.PlayerCount, std::min(state.IsCom.size(), state.PlayerNames.size()));
    for (int i = 0; i < seats && i < 4; ++i) {
        form.com[i] = state.IsCom[i];
        form.names[i] = state.PlayerNames[i];
    }
    return form;
}

bool SetupForm::RowVisible(int row) const {
    int players = 0;
    std::from_chars(playerCount.data(), playerCount.data() + playerCount.size(), players);
    return players > row;
}

void SetupForm::Accept(GameState& state) const {
    state.DialogMode = 0;
    // Every list always has one of its own entries selected; a text that is
    // not an entry falls back to the list's default rather than a broken game.
    state.SquareCount = 15 + 5 * IndexOr(WayEntries(), way, 3);
    state.ChosenSquareCount = state.SquareCount;
    state.PlayerCount = 2 + IndexOr(PlayerCountEntries(), playerCount, 2);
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

void SetupForm::Cancel(GameState& state) { state.DialogMode = 1; }

}  // namespace masu
