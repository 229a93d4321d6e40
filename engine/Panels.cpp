// The player panels and the texts of the status lines.
#include "engine/Board.h"

namespace masu {

std::string PlayerKindName(bool isCom, const Texts& texts) {
    return isCom ? texts.Translate("panel", "COM") : texts.Translate("panel", "MAN");
}

std::string DifficultyName(int difficulty, const Texts& texts) {
    const bool level = difficulty >= 0 && difficulty < static_cast<int>(kDifficultyNames.size());
    return level ? texts.Translate("difficulty", kDifficultyNames[difficulty]) : "";
}

void RefreshPanels(Screen& screen, const GameState& state, const Texts& texts) {
    for (int i = 0; i < state.PlayerCount; ++i) {
        screen.Label2[i].caption =
            PlayerKindName(state.IsCom[i], texts) + " " + state.PlayerNames[i] + kLineBreak +
            Fill(texts.Translate("panel", "位置: {position}  休: {rests}"),
                 {{"position", std::to_string(state.Positions[i])}, {"rests", std::to_string(state.Rests[i])}});
    }
}

}  // namespace masu
