// The player panels and the texts of the status lines.
#include "engine/Board.h"

#include <algorithm>

namespace masu {

std::string PlayerKindName(bool isCom, const Texts& texts) {
    return isCom ? texts.Translate("panel", "COM") : texts.Translate("panel", "MAN");
}

std::string DifficultyName(int difficulty, const Texts& texts) {
    const bool level = difficulty >= 0 && difficulty < static_cast<int>(kDifficultyNames.size());
    return level ? texts.Translate("difficulty", kDifficultyNames[difficulty]) : "";
}

void RefreshPanels(Screen& screen, const GameState& state, const Texts& texts) {
    // Every turn starts with this: the kinds are translated once for all
    // panels, and each caption is written into the one it replaces. The
    // rests are a count of turns, in the form the language gives it.
    const std::string kinds[2] = {PlayerKindName(false, texts), PlayerKindName(true, texts)};
    for (int i = 0; i < state.PlayerCount; ++i) {
        const auto rests = static_cast<unsigned long>(std::max(state.Rests[i], 0));
        const std::string line = texts.TranslatePlural("panel", "位置: {position}  休: {rests}", rests);
        std::string& caption = screen.panels[i].caption;
        caption.assign(kinds[state.IsCom[i] ? 1 : 0]);
        caption.append(" ").append(state.PlayerNames[i]).append(kLineBreak);
        caption.append(Fill(line, {{"position", std::to_string(state.Positions[i])},
                                   {"rests", std::to_string(state.Rests[i])}}));
    }
}

}  // namespace masu
