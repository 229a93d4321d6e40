/*
 * Answers the game's requests for dialogs, message boxes, closing and sound with Qt. Setup and
 * message boxes are modal, so those calls return only once the player has closed them.
 */
#include "shell/QtShell.h"

#include <QMessageBox>

#include "shell/Look.h"
#include "shell/SetupDialog.h"
#include "shell/SoundPlayer.h"

namespace masu {

QtShell::QtShell() : sound_(std::make_unique<SoundPlayer>()) {}

QtShell::~QtShell() = default;

void QtShell::RunSetupDialog(GameState& state) {
    SetupDialog dialog(state, window_);
    dialog.exec();
}

void QtShell::ShowMessageBox(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, look::ToQString(title), look::ToQString(text),
                    QMessageBox::Ok, window_);
    // Left to its default the box would guess the format, and text that looks like HTML would be
    // rendered as markup.
    box.setTextFormat(Qt::PlainText);
    const QIcon icon = look::GameIcon();
    if (!icon.isNull()) box.setWindowIcon(icon);
    box.exec();
}

void QtShell::CloseMainWindow() {
    if (window_) window_->close();
}

void QtShell::PlaySound(int id) { sound_->Play(id); }

}  // namespace masu
