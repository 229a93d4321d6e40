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
    // Every turn starts with this: the kinds and the head are translated
    // once for all panels, and each caption is written into the one it
    // replaces. The rests are a count of turns, in the form the language
    // gives it.
    const std::string kinds[2] = {PlayerKindName(false, texts), PlayerKindName(true, texts)};
    // TRANSLATORS: the first line of a player's panel: the seat's kind, MAN
    // or COM as this context translates them, and the player's name.
    const std::string head = texts.Translate("panel", "{kind} {name}");
    for (int i = 0; i < state.PlayerCount; ++i) {
        const auto rests = static_cast<unsigned long>(std::max(state.Rests[i], 0));
        const std::string line = texts.TranslatePlural("panel", "位置: {position}  休: {rests}", rests);
        Sentence& caption = screen.panels[i].caption;
        caption.clear();
        FillOnto(caption, head, {{"kind", kinds[state.IsCom[i] ? 1 : 0]}, {"name", state.PlayerNames[i]}});
        caption.text += kLineBreak;
        FillOnto(caption, line,
                 {{"position", std::to_string(state.Positions[i])}, {"rests", std::to_string(state.Rests[i])}});
    }
}

}  // namespace masu
