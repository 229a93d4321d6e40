// For tests that play whole games through the real window: what it shows
// against what the game's screen model says (the die button, the menus, the
// timer and the painted board), a shell with the real dialogs, and the
// close box.
#pragma once

#include <string>
#include <vector>

#include "engine/Ports.h"
#include "ui/QtShell.h"
#include "ui/MainWindow.h"

namespace masu::qttest {

// The real setup dialog and message boxes, with the sounds only counted, so
// long runs make no noise and open no audio device.
class DialogShell final : public Shell {
public:
    void SetMainWindow(QWidget* window) { real_.SetMainWindow(window); }
    void RunSetupDialog(GameState& state) override { real_.RunSetupDialog(state); }
    void ShowMessageBox(const std::string& text, const std::string& title) override {
        real_.ShowMessageBox(text, title);
    }
    void CloseMainWindow() override { real_.CloseMainWindow(); }
    void PlaySound(int) override { ++sounds; }

    int sounds = 0;

private:
    ui::QtShell real_;
};

// Every way in which the window differs from the model, in words; empty
// when the button, menus, timer interval and the painted board (window
// background, square backgrounds, panel colours, pieces, die) agree with it.
std::vector<std::string> Disagreements(ui::MainWindow& window);

// Clicks the close box of a top-level window: the close request the window
// system sends.
void CloseBox(QWidget* window);

}  // namespace masu::qttest
