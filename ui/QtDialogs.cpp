#include "ui/QtDialogs.h"

#include <QMessageBox>

#include "ui/Look.h"
#include "ui/SetupDialog.h"

namespace masu::ui {

void QtDialogs::RunSetupDialog(GameState& state) {
    SetupDialog dialog(state, window_);
    dialog.exec();
}

void QtDialogs::ShowMessageBox(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, ToQString(title), ToQString(text),
                    QMessageBox::Ok, window_);
    box.setTextFormat(Qt::PlainText);
    const QIcon icon = GameIcon();
    if (!icon.isNull()) box.setWindowIcon(icon);
    box.exec();
}

void QtDialogs::CloseMainWindow() {
    if (window_) window_->close();
}

}  // namespace masu::ui
