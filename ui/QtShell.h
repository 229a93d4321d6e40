// The game's modal windows and sound on Qt: the setup dialog, message boxes,
// closing the main window and the sound effects.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "engine/Ports.h"

namespace masu::ui {

class SoundPlayer;

class QtShell final : public Shell {
public:
    QtShell();
    ~QtShell() override;

    // The main window: parent of the dialogs, and what CloseMainWindow closes.
    void SetMainWindow(QWidget* window) { window_ = window; }

    void RunSetupDialog(GameState& state) override;
    void ShowMessageBox(const std::string& text, const std::string& title) override;
    void CloseMainWindow() override;
    void PlaySound(int id) override;

private:
    QPointer<QWidget> window_;
    std::unique_ptr<SoundPlayer> sound_;
};

}  // namespace masu::ui
