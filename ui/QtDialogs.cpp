#include "ui/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "ui/Look.h"
#include "net/Discovery.h"
#include "ui/NetworkWindows.h"
#include "ui/SetupDialog.h"

#ifdef MASU_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#endif

namespace masu::ui {
namespace {

#ifdef MASU_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The value of a property of a window, as bytes; empty when it has none.
std::string Property(xcb_connection_t* x, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, name, type, 0, 64), nullptr), &std::free);
    if (!reply) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// Whether the window manager running is openbox, by the name it gives its
// check window.
bool ManagerIsOpenbox(xcb_connection_t* x, xcb_window_t root) {
    const std::string check = Property(x, root, Atom(x, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() != sizeof(xcb_window_t)) return false;
    xcb_window_t manager = 0;
    check.copy(reinterpret_cast<char*>(&manager), sizeof manager);
    return Property(x, manager, Atom(x, "_NET_WM_NAME"), Atom(x, "UTF8_STRING")) == "Openbox";
}
#endif

// openbox lets no window's hints take away its iconify button: every
// normal window and dialog can be iconified, and a transient dialog takes
// its main window with it (on a desktop without a task bar the game is
// gone). Its title bar then shows the maximise button too, wherever the
// iconify button stands between it and the title. Only the window types
// of torn-off menus and toolbars lose both buttons, so under openbox a
// modal window of the game says it is a torn-off menu; every other manager
// reads the dialog's own type and the Motif hints, which ask for neither
// button.
void LoseIconifyUnderOpenbox(QWidget& dialog) {
#ifdef MASU_HAVE_XCB
    const auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* x = native ? native->connection() : nullptr;
    if (x == nullptr) return;
    const xcb_setup_t* setup = xcb_get_setup(x);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    if (screen.rem == 0 || !ManagerIsOpenbox(x, screen.data->root)) return;
    const xcb_atom_t type = Atom(x, "_NET_WM_WINDOW_TYPE_MENU");
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(dialog.winId()),
                        Atom(x, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    xcb_flush(x);
#else
    (void)dialog;
#endif
}

// A modal window that a manager iconifies anyway comes straight back: it
// has no iconify button of its own, and an iconified modal window leaves
// the game unusable. Only when the main window went too, as the player
// iconified the game as a whole, does it stay with it; the manager tells
// of both before the check runs.
class StaysShown final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            QPointer<QWidget> window = qobject_cast<QWidget*>(watched);
            if (window && (window->windowState() & Qt::WindowMinimized)) {
                QMetaObject::invokeMethod(
                    this,
                    [window] {
                        if (!window || !window->isMinimized()) return;
                        const QWidget* main = window->parentWidget() ? window->parentWidget()->window() : nullptr;
                        if (main != nullptr && main->isMinimized()) return;
                        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void KeepModalShown(QWidget& dialog) {
    LoseIconifyUnderOpenbox(dialog);
    dialog.installEventFilter(new StaysShown(&dialog));
}

std::optional<SetupForm> QtDialogs::RunSetupDialog(const SetupForm& last) {
    SetupDialog dialog(last, *texts_, window_);
    KeepModalShown(dialog);
    dialog.exec();
    return dialog.chosen();
}

std::optional<HostChoice> QtDialogs::RunHostDialog(const SetupForm& last) {
    SetupDialog dialog(last, *texts_, window_);
    dialog.OfferSeatsOverNetwork();
    dialog.setWindowTitle(ToQString(texts_->Translate("network", "ゲームを公開")));
    KeepModalShown(dialog);
    dialog.exec();
    if (!dialog.chosen()) return std::nullopt;
    return HostChoice{*dialog.chosen(), dialog.SeatsHere(), dialog.ListedOnLocalNetwork()};
}

void QtDialogs::ShowInvitation(const QString& invitation) {
    // Left open beside the game for as long as the player wants it.
    auto* dialog = new InvitationDialog(invitation, *texts_, window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

std::optional<QString> QtDialogs::RunJoinDialog() {
    net::LocalGames games;
    JoinDialog dialog(games, *texts_, window_);
    KeepModalShown(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.invitation();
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
    KeepModalShown(box);
    box.exec();
}

void QtDialogs::CloseMainWindow() {
    if (window_) window_->close();
}

}  // namespace masu::ui
