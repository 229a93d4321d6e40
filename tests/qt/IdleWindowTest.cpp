// The main window as it opens: title, size, the painted idle board, the die
// button and the menus.
#include <QAction>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include "ui/Look.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/TrackPlaces.h"

namespace masu {
namespace {

using qttest::PixelAt;

// QFontInfo reports the face Qt really matched, not the one asked for, so the family checks fail
// when the font is not installed.
TEST(IdleWindow, HasItsTitleFixedSizeAndFonts) {
    qttest::ScriptedWindow w;
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("マスめぐり"));
    EXPECT_EQ(w.window.board()->size(), QSize(585, 449));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(w.window.minimumSize(), w.window.maximumSize());
    EXPECT_FALSE(w.window.windowIcon().isNull());
    EXPECT_EQ(QFontInfo(w.window.board()->font()).family(), QStringLiteral("IPAPMincho"));
    EXPECT_EQ(QFontInfo(ui::PointFont(ui::kMincho, 12)).family(), QStringLiteral("IPAMincho"));
    // 12 points make 16 pixels at 96 dots per inch: 12 * 96 / 72 = 16.
    EXPECT_EQ(QFontInfo(ui::PointFont(ui::kMincho, 12)).pixelSize(), 16);
}

TEST(IdleWindow, PaintsGreyBoardWithThirtyOneWhiteSquares) {
    qttest::ScriptedWindow w;
    const QImage board = qttest::Painted(*w.window.board());
    const QColor grey(128, 128, 128), white(Qt::white), black(Qt::black);
    for (int i = 0; i < 31; ++i) {
        SCOPED_TRACE(i);
        const SquarePlace s = ExpectedSquare(30, i);  // the idle track
        // The size counts both border pixels, so a square of size 20 at left 100 has its far edge
        // at 119.
        const int last = s.size - 1;
        EXPECT_EQ(PixelAt(board, s.left, s.top), black);  // border
        EXPECT_EQ(PixelAt(board, s.left + last, s.top + last), black);
        EXPECT_EQ(PixelAt(board, s.left + s.size / 2, s.top + s.size / 2), white);
        // One pixel in from the bottom left corner is already white, so the border is one pixel
        // thick there.
        EXPECT_EQ(PixelAt(board, s.left + 1, s.top + last - 1), white);
        EXPECT_EQ(PixelAt(board, s.left - 2, s.top + s.size / 2), grey);  // the gap before it
        // The square's last row is top + size - 1, so this probe lies two pixels below it, as the
        // one above lies two pixels to its left.
        EXPECT_EQ(PixelAt(board, s.left + s.size / 2, s.top + s.size + 1), grey);
    }
    EXPECT_EQ(PixelAt(board, 300, 100), grey);
    // The point lies above the die button, on its middle column: 496 + 81 / 2 = 536.
    EXPECT_EQ(PixelAt(board, 536, 392), grey);  // no die until a game starts
    EXPECT_EQ(PixelAt(board, 100, 380), QColor(64, 64, 64));  // the message line
    // The four panels in their players' light colours.
    const int panelLefts[4] = {8, 152, 296, 440};
    // Offsets 0 and 136 are coloured and 137 is grey, so a panel is 137 pixels wide. With lefts
    // 144 apart, 7 grey pixels separate neighbours.
    for (int i = 0; i < kMaxPlayers; ++i) {
        SCOPED_TRACE(i);
        const QColor light = qttest::ToQColor(PlayerColor(i, false));
        EXPECT_EQ(PixelAt(board, panelLefts[i], 304), light);
        EXPECT_EQ(PixelAt(board, panelLefts[i] + 136, 304 + 64), light);
        EXPECT_EQ(PixelAt(board, panelLefts[i] + 137, 304 + 32), grey);
    }
}

TEST(IdleWindow, OffersNoRollAndOnlyANewGame) {
    qttest::ScriptedWindow w;
    QPushButton* die = w.window.dieButton();
    EXPECT_EQ(die->text(), QStringLiteral("さいころ"));
    EXPECT_FALSE(die->isEnabled());
    // The button's right edge, 496 + 81 = 577, lines up with the last panel's, 440 + 137. This
    // geometry is relative to the parent, hence the check that the parent is the board.
    EXPECT_EQ(die->geometry(), QRect(496, 416, 81, 25));
    EXPECT_EQ(die->parentWidget(), w.window.board());

    const QList<QAction*> menus = w.window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("ゲーム(&G)"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("オプション(&O)"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("ヘルプ(&H)"));

    // The index counts the separator as well, which is entry 3, so the quit item is 4. An empty
    // key means that the item has no shortcut.
    struct Item {
        int index;
        const char* caption;
        QKeySequence key;
        bool enabled;
    };
    const Item items[] = {{0, "ゲーム開始(&N)...", Qt::Key_F2, true},
                          {1, "ゲーム中止(&Q)", Qt::Key_F5, false},
                          {2, "同じ条件で開始(&S)...", Qt::Key_F3, false},
                          {4, "マスめぐりの終了(&X)", {}, true}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.caption);
        QAction* action = w.window.gameAction(item.index);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->shortcut(), item.key);
        EXPECT_EQ(action->isEnabled(), item.enabled);
    }
    EXPECT_TRUE(w.window.gameAction(3)->isSeparator());
    EXPECT_EQ(menus[0]->menu()->actions().size(), 5);

    const QList<QAction*> options = menus[1]->menu()->actions();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0]->text(), QStringLiteral("ゲーム速度(&S)"));
    // This compares pointers: the entry in the menu must be the very action that soundAction()
    // hands out.
    EXPECT_EQ(options[1], w.window.soundAction());
    EXPECT_EQ(w.window.soundAction()->text(), QStringLiteral("効果音(&W)"));
    EXPECT_TRUE(w.window.soundAction()->isChecked());
    const char* speeds[3] = {"速い(&F)", "普通(&N)", "遅い(&S)"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.window.speedAction(i)->text(), QString::fromUtf8(speeds[i]));
        // Only the middle speed, index 1, is checked at the start.
        EXPECT_EQ(w.window.speedAction(i)->isChecked(), i == 1);
    }
    EXPECT_EQ(w.window.aboutAction()->text(), QStringLiteral("バージョン情報(&A)..."));
    EXPECT_TRUE(w.window.aboutAction()->isEnabled());
}

}  // namespace
}  // namespace masu
