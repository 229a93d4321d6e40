// The player panels and the texts of the status lines.
#include "engine/Game.h"

namespace masu {

std::string PlayerKindName(bool isCom) { return isCom ? "COM" : "MAN"; }

std::string DifficultyName(int difficulty) {
    switch (difficulty) {
    case 0: return "易しい";
    case 1: return "普通";
    case 2: return "難しい";
    default: return "";
    }
}

void Game::RefreshPanels() {
    for (int i = 0; i < state.PlayerCount; ++i) {
        screen.Label2[i].caption = PlayerKindName(state.IsCom[i]) + " " + state.PlayerNames[i] +
                                   kLineBreak + "位置: " + std::to_string(state.Positions[i]) +
                                   "  休: " + std::to_string(state.Rests[i]);
    }
}

}  // namespace masu
