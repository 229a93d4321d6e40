// The "How to play" window: the turn, the die, resting, winning and what
// each of the square events does, in the player's language from the same
// catalogue as the board, so the two never disagree. Its headings are
// headings and its points list items to a screen reader, and Tab, the
// arrow keys and Escape are all it needs.
#pragma once

#include <QDialog>

#include "engine/Texts.h"

namespace masu::ui {

class HowToPlay final : public QDialog {
    Q_OBJECT
public:
    HowToPlay(const Texts& texts, QWidget* parent = nullptr);
};

}  // namespace masu::ui
