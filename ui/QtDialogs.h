// The game's modal windows on Qt: the setup dialog, message boxes,
// closing the main window and the windows of play over the network.
#pragma once

#include <QPointer>
#include <QWidget>

#include "engine/Ports.h"
#include "engine/Wording.h"
#include "ui/NetworkDialogs.h"

namespace masu::ui {

// How wide a window must be for the frame to show its whole title.
int TitleBarWidth(const QString& title);

// Makes a modal window one that cannot be iconified, also where the window
// manager ignores what its flags ask; call it before the window is shown.
void KeepModalShown(QWidget& dialog);

class QtDialogs final : public Dialogs, public NetworkDialogs {
public:
    // The setup dialog's words come from `texts`, which must outlive this.
    explicit QtDialogs(const Texts& texts = OwnTexts()) : texts_(&texts) {}

    // The main window: parent of the dialogs, and what CloseMainWindow closes.
    void SetMainWindow(QWidget* window) { window_ = window; }

    std::optional<SetupForm> RunSetupDialog(const SetupForm& last) override;
    void ShowMessageBox(const std::string& text, const std::string& title) override;
    void CloseMainWindow() override;

    std::optional<HostChoice> RunHostDialog(const SetupForm& last) override;
    void ShowInvitation(const QString& invitation) override;
    std::optional<QString> RunJoinDialog() override;

private:
    QPointer<QWidget> window_;
    const Texts* texts_;
};

}  // namespace masu::ui
