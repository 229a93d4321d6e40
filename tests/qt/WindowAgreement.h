// For tests that play whole games through the real window: what it shows
// against what the game's screen model says (the die button, the menus, the
// timer and the painted board), a shell with the real dialogs, and the
// close box.
#pragma once

#include <string>
#include <vector>

#include "engine/Ports.h"
#include "ui/QtDialogs.h"
#include "ui/MainWindow.h"

namespace masu::qttest {

// Sounds only counted, so long runs with the real dialogs make no noise and
// open no audio device.
class CountedSounds final : public Speaker {
public:
    void PlaySound(int) override { ++count; }
    int count = 0;
};

// Every way in which the window differs from the model, in words; empty
// when the button, menus, timer interval and the painted board (window
// background, square backgrounds, panel colours, pieces, die) agree with it.
std::vector<std::string> Disagreements(ui::MainWindow& window);

// Clicks the close box of a top-level window: the close request the window
// system sends.
void CloseBox(QWidget* window);

}  // namespace masu::qttest
