/*
 * Shows the game's modal windows over the main window, each call returning once its window is
 * closed, and passes sounds on to the player it owns.
 */
#include "ui/QtShell.h"

#include <QMessageBox>

#include "ui/Look.h"
#include "ui/SetupDialog.h"
#include "ui/SoundPlayer.h"

namespace masu::ui {

QtShell::QtShell() : sound_(std::make_unique<SoundPlayer>()) {}

// Defined here, where SoundPlayer is complete, as its unique_ptr needs.
QtShell::~QtShell() = default;

void QtShell::RunSetupDialog(GameState& state) {
    SetupDialog dialog(state, window_);
    dialog.exec();
}

void QtShell::ShowMessageBox(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, ToQString(title), ToQString(text),
                    QMessageBox::Ok, window_);
    box.setTextFormat(Qt::PlainText);
    const QIcon icon = GameIcon();
    if (!icon.isNull()) box.setWindowIcon(icon);
    box.exec();
}

void QtShell::CloseMainWindow() {
    // The pointer turns null once the window is destroyed.
    if (window_) window_->close();
}

void QtShell::PlaySound(int id) { sound_->Play(id); }

}  // namespace masu::ui
