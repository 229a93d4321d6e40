// The game's modal windows on Qt: the setup dialog, message boxes and
// closing the main window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "engine/Ports.h"
#include "engine/Wording.h"

namespace masu::ui {

// How wide a window must be for the frame to show its whole title.
int TitleBarWidth(const QString& title);

// Makes a modal window one that cannot be iconified, also where the window
// manager ignores what its flags ask; call it before the window is shown.
void KeepModalShown(QWidget& dialog);

class QtDialogs final : public Dialogs {
public:
    // The setup dialog's words come from `texts`, which must outlive this.
    explicit QtDialogs(const Texts& texts = OwnTexts()) : texts_(&texts) {}

    // The main window: parent of the dialogs, and what CloseMainWindow closes.
    void SetMainWindow(QWidget* window) { window_ = window; }

    std::optional<SetupForm> RunSetupDialog(const SetupForm& last) override;
    void ShowMessageBox(const std::string& text, const std::string& title) override;
    void CloseMainWindow() override;

private:
    QPointer<QWidget> window_;
    const Texts* texts_;
};

}  // namespace masu::ui
