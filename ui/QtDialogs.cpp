#include "ui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "ui/Look.h"
#include "ui/SetupDialog.h"

namespace masu::ui {

void QtDialogs::RunSetupDialog(GameState& state) {
    SetupDialog dialog(state, *texts_, window_);
    dialog.exec();
}

int TitleBarWidth(const QString& title) {
    // The frame's title bar holds the window icon and up to three buttons,
    // each about a line high and a little apart, beside the title.
    const QFontMetrics metrics(QApplication::font());
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

void QtDialogs::ShowMessageBox(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, ToQString(title), ToQString(text), QMessageBox::Ok, window_,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.setTextFormat(Qt::PlainText);
    const QIcon icon = GameIcon();
    if (!icon.isNull()) box.setWindowIcon(icon);
    // Buttons carry their captions alone, whatever the desktop's style.
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
    // A short text would leave the box too narrow for its title: a spacer
    // across the box's grid keeps it wide enough.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

void QtDialogs::CloseMainWindow() {
    if (window_) window_->close();
}

}  // namespace masu::ui
