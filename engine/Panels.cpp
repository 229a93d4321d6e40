// The player panels and the texts of the status lines.
#include "engine/Board.h"

namespace masu {

std::string PlayerKindName(bool isCom) { return isCom ? "COM" : "MAN"; }

std::string DifficultyName(int difficulty) {
    const bool level = difficulty >= 0 && difficulty < static_cast<int>(kDifficultyNames.size());
    return level ? kDifficultyNames[difficulty] : "";
}

void RefreshPanels(Screen& screen, const GameState& state) {
    for (int i = 0; i < state.PlayerCount; ++i) {
        screen.Label2[i].caption = PlayerKindName(state.IsCom[i]) + " " + state.PlayerNames[i] +
                                   kLineBreak + "位置: " + std::to_string(state.Positions[i]) +
                                   "  休: " + std::to_string(state.Rests[i]);
    }
}

}  // namespace masu
