// The Options and Help menus chosen with the keyboard through their access
// keys, and the quit item.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>

#include <QMenu>
#include <QStyleOptionMenuItem>

#include <gtest/gtest.h>

#include "tests/qt/QtTestSupport.h"

namespace masu {
namespace {

// The order is fast, normal, slow. Comparing the whole array also catches a second check mark or a
// missing one.
std::array<bool, 3> SpeedChecks(const ui::MainWindow& window) {
    return {window.speedAction(0)->isChecked(), window.speedAction(1)->isChecked(),
            window.speedAction(2)->isChecked()};
}

TEST(SpeedMenu, MovesTheSingleCheckMarkAndTheTickInterval) {
    qttest::ScriptedWindow w;
    struct Choice {
        Qt::Key key;
        std::array<bool, 3> checks;
        int interval;
    };
    // A plain checkable action switches itself off when chosen again; the repeated first row makes
    // sure that the mark stays.
    const Choice choices[] = {
        {Qt::Key_F, {true, false, false}, 10},
        {Qt::Key_F, {true, false, false}, 10},  // choosing it again changes nothing
        {Qt::Key_S, {false, false, true}, 50},
        {Qt::Key_N, {false, true, false}, 30},
    };
    // Paired with the Hold after the loop. In between, a choice may change the interval but must
    // not start the ticks.
    w.window.loop().Resume();
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.interval);
        // Key_S can occur twice in one path: first it opens the speed submenu, then it picks the
        // slow speed.
        qttest::ChooseFromMenu(w.window, {Qt::Key_O, Qt::Key_S, choice.key});
        EXPECT_EQ(SpeedChecks(w.window), choice.checks);
        EXPECT_EQ(w.window.loop().interval(), choice.interval);
        EXPECT_FALSE(w.window.loop().running()) << "no game runs: nothing wakes the window";
    }
    w.window.loop().Hold();
}

// The speed items show a check mark, as a style draws it for items of no
// exclusive group, not a radio dot.
TEST(SpeedMenu, ShowsACheckMarkNotARadioDot) {
    // Deriving from QMenu gives access to its protected initStyleOption, which fills in what a
    // style would be told about the item. The check mark can so be tested without painting.
    struct ItemLook : QMenu {
        QStyleOptionMenuItem Of(QAction* action) {
            QStyleOptionMenuItem option;
            initStyleOption(&option, action);
            return option;
        }
    };
    qttest::ScriptedWindow w;
    ItemLook menu;
    int checked = 0;
    for (int i = 0; i < 3; ++i) {
        const QStyleOptionMenuItem option = menu.Of(w.window.speedAction(i));
        // Qt reports Exclusive for an action in an exclusive group. The single mark therefore
        // cannot come from such a group, and the count below checks that there is still just one.
        EXPECT_EQ(option.checkType, QStyleOptionMenuItem::NonExclusive) << "item " << i;
        checked += option.checked ? 1 : 0;
    }
    EXPECT_EQ(checked, 1);
}

// The action's mark and the game's own screen state are checked after each choice, since the two
// have to agree.
TEST(SoundMenu, TwoChoicesRestoreTheCheckMark) {
    qttest::ScriptedWindow w;
    qttest::ChooseFromMenu(w.window, {Qt::Key_O, Qt::Key_W});
    EXPECT_FALSE(w.window.soundAction()->isChecked());
    EXPECT_FALSE(w.window.game().screen().menus.soundChecked);
    qttest::ChooseFromMenu(w.window, {Qt::Key_O, Qt::Key_W});
    EXPECT_TRUE(w.window.soundAction()->isChecked());
    EXPECT_TRUE(w.window.game().screen().menus.soundChecked);
}

TEST(AboutBox, ShowsTheVersionWithOneOkAndNoIcon) {
    qttest::RealWindow w;
    QString text, title;
    // The starting values are wrong on purpose: if the handler never runs, the checks after the
    // menu choice fail.
    QMessageBox::Icon icon = QMessageBox::Warning;
    Qt::TextFormat format = Qt::RichText;
    qsizetype buttons = 0;
    // The handler has to be in place before the menu choice below opens the box. It copies what it
    // reads into locals, so the checks need no box afterwards.
    qttest::AnswerModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Inside the lambda, ASSERT leaves only the lambda; the test itself goes on.
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        format = box->textFormat();
        buttons = box->buttons().size();
        ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    qttest::ChooseFromMenu(w.window, {Qt::Key_H, Qt::Key_A});
    EXPECT_EQ(text, QStringLiteral("マスめぐり Ver:3.1"));
    EXPECT_EQ(title, QStringLiteral("マスめぐり"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(w.window.game().Playing());
}

// A desktop style that puts pictograms on the buttons of dialogs, as the
// style of a GNOME-like desktop does.
class PictogramButtonsStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the Fusion style. Naming a base style keeps the test
    // independent of the desktop's own.
    PictogramButtonsStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        // Only this hint is forced on; the others are answered by the base style.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST(AboutBox, WideEnoughForItsTitleWithAPlainOkButton) {
    qttest::RealWindow w;
    // Kept by name and not by pointer, because setStyle deletes the style it replaces.
    const QString previous = QApplication::style()->name();
    QApplication::setStyle(new PictogramButtonsStyle);  // the application owns it
    int width = 0;
    bool okHasIcon = true;
    QRect okRect, boxRect;
    qttest::AnswerModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        width = box->width();
        okHasIcon = !ok->icon().isNull();
        // A widget's position is relative to its parent, which need not be the box, so the corner
        // is mapped into the box's coordinates before the rectangles are compared.
        okRect = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
        boxRect = box->rect();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    qttest::ChooseFromMenu(w.window, {Qt::Key_H, Qt::Key_A});
    // Restored before the checks. A failed ASSERT in the handler does not skip this line, as it
    // leaves the lambda alone.
    QApplication::setStyle(previous);
    // A frame's title bar holds the title, the window icon and three
    // buttons: without that room the title is cut short ("マス…り").
    const QFontMetrics metrics(QApplication::font());
    // The icon and three buttons are allowed 24 pixels each, 96 in all: a title 80 pixels wide
    // needs a box of at least 176.
    EXPECT_GE(width, metrics.horizontalAdvance(QStringLiteral("マスめぐり")) + 4 * 24) << "box width";
    EXPECT_FALSE(okHasIcon) << "the OK button carries the style's pictogram";
    EXPECT_TRUE(boxRect.contains(okRect)) << "the OK button lies outside the box";
}

TEST(MainWindow, AsksForNoMaximiseButtonOnItsFixedSize) {
    qttest::ScriptedWindow w;
    w.window.show();
    // Flags and state are read once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    const Qt::WindowFlags flags = w.window.windowFlags();
    EXPECT_EQ(w.window.minimumSize(), w.window.maximumSize()) << "the window can be resized";
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    for (const Qt::WindowType kept : {Qt::WindowTitleHint, Qt::WindowMinimizeButtonHint, Qt::WindowCloseButtonHint})
        EXPECT_TRUE(flags & kept) << std::hex << kept;
    // A frame drawn by the toolkit may still offer to maximise: the window
    // stays as it is.
    const QSize size = w.window.size();
    w.window.setWindowState(Qt::WindowMaximized);
    // Lets the window handle the state change before it is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.window.isMaximized());
    EXPECT_EQ(w.window.size(), size);
}

TEST(ModalWindows, ComeBackWhenTheManagerIconifiesThemAnyway) {
    const struct {
        const char* what;
        std::initializer_list<Qt::Key> keys;  // Alt with the first, then the menu's
    } opened[] = {{"the setup dialog", {Qt::Key_G, Qt::Key_N}}, {"the About box", {Qt::Key_H, Qt::Key_A}}};
    for (const auto& o : opened) {
        SCOPED_TRACE(o.what);
        // A fresh window for each case, so the first dialog leaves nothing behind for the second.
        qttest::RealWindow w;
        bool iconified = false, shownAgain = false, keptWithTheGame = false;
        qttest::AnswerModal([&](QWidget* modal) {
            // As a window manager does on an iconify request to the dialog.
            modal->setWindowState(Qt::WindowMinimized);
            // Read before any events are processed, to show that the dialog really was minimised;
            // its return is looked for only after processEvents.
            iconified = modal->isMinimized();
            QCoreApplication::processEvents();
            shownAgain = !modal->isMinimized() && modal->isVisible();
            // The game iconified as a whole: the main window, then its dialog.
            w.window.setWindowState(Qt::WindowMinimized);
            // The main window is minimised first, so the dialog's own change comes while the game
            // is already down. In that case it has to stay minimised.
            modal->setWindowState(Qt::WindowMinimized);
            QCoreApplication::processEvents();
            keptWithTheGame = modal->isMinimized();
            w.window.setWindowState(Qt::WindowNoState);
            // The cast fits both cases, because QMessageBox is itself a QDialog. The main window
            // is restored before the dialog is dismissed.
            qobject_cast<QDialog*>(modal)->reject();
        });
        qttest::ChooseFromMenu(w.window, o.keys);
        EXPECT_TRUE(iconified);
        EXPECT_TRUE(shownAgain);
        EXPECT_TRUE(keptWithTheGame);
    }
}

TEST(QuitItem, ClosesTheWindowAndStopsTheTicks) {
    qttest::RealWindow w;
    w.window.loop().Resume();
    // Alt+G opens the game menu and X is the access key of its last item. The checks follow
    // directly, so the window must be hidden and the ticks stopped by the time the choice returns.
    qttest::ChooseFromMenu(w.window, {Qt::Key_G, Qt::Key_X});
    EXPECT_FALSE(w.window.isVisible());
    EXPECT_FALSE(w.window.loop().running());
}

}  // namespace
}  // namespace masu
