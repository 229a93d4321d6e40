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
    // Every turn starts with this: each text is translated once for all
    // panels, and each caption is written into the one it replaces.
    const std::string kinds[2] = {PlayerKindName(false, texts), PlayerKindName(true, texts)};
    const std::string line = texts.Translate("panel", "位置: {position}  休: {rests}");
    for (int i = 0; i < state.PlayerCount; ++i) {
        std::string& caption = screen.panels[i].caption;
        caption.assign(kinds[state.IsCom[i] ? 1 : 0]);
        caption.append(" ").append(state.PlayerNames[i]).append(kLineBreak);
        caption.append(Fill(line, {{"position", std::to_string(state.Positions[i])},
                                   {"rests", std::to_string(state.Rests[i])}}));
    }
}

}  // namespace masu
