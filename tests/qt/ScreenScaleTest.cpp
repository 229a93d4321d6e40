// The board's faces and piece pictures are made for the scale of the screen
// the window is on. Moved mid-game to a screen of another scale, the window
// paints what a window that has only been on that screen paints: sharp at the
// new scale, with no face or picture left from the old one.
//
// Runs on the offscreen platform configured with two screens of their own
// scale (two-scales.json, see CMakeLists.txt).
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "tests/qt/ImageDiff.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/GameProbe.h"

namespace masu {
namespace {

QScreen* ScreenOfScale(qreal ratio) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == ratio) return screen;
    return nullptr;
}

// A model with every kind of face and picture on it: captions with names,
// panels, the message, the step counter, a rest marker and all four pieces.
void ShowFirstLooks(Screen& screen) {
    screen.panels[0].caption = Fill("MAN {name}", {{"name", "あい"}});
    screen.messageLine = Fill("{name}さんの番です。", {{"name", "あい"}});
    screen.stepCounter = "5";
    screen.restMarkers[2] = {80.0f, 16.0f, true};
    for (int i = 0; i < kMaxPlayers; ++i) screen.pieces[i] = {81.0f + 40 * i, 17.0f, true};
}

void ShowOtherLooks(Screen& screen) {
    screen.messageLine = "一マス進みました。";
    screen.stepCounter = "4";
    screen.restMarkers[2].visible = false;
}

TEST(ScreenScale, BoardMovedToAnotherScalePaintsAsOneMadeThere) {
    QScreen* plain = ScreenOfScale(1.0);
    QScreen* doubled = ScreenOfScale(2.0);
    ASSERT_TRUE(plain != nullptr && doubled != nullptr) << "needs the screens of two-scales.json";

    qttest::ScriptedWindow moved;  // shown on the first screen
    ASSERT_EQ(moved.window.screen(), plain);
    ui::BoardWidget& board = *moved.window.board();
    Screen& model = GameProbe(moved.window).screen();
    ShowFirstLooks(model);
    board.Sync();
    const QImage plainImage = qttest::Painted(board);
    ASSERT_EQ(plainImage.size(), board.size());
    // Other looks, so that the first ones are kept faces, made for scale 1.
    ShowOtherLooks(model);
    board.Sync();
    qttest::Painted(board);

    moved.window.setScreen(doubled);
    QCoreApplication::processEvents();
    ASSERT_EQ(moved.window.screen(), doubled);
    ShowFirstLooks(model);  // back to the looks kept from before the move
    board.Sync();
    const QImage movedImage = qttest::Painted(board);
    EXPECT_EQ(movedImage.size(), board.size() * 2);

    SeededRandom random{7};
    ScriptedShell shell;
    ui::MainWindow there(random, shell, shell);
    there.loop().Hold();
    there.setScreen(doubled);
    there.move(doubled->geometry().topLeft());
    qttest::ShowActive(there);
    ASSERT_EQ(there.screen(), doubled);
    ShowFirstLooks(GameProbe(there).screen());
    there.board()->Sync();
    const QImage thereImage = qttest::Painted(*there.board());
    EXPECT_TRUE(qttest::SameImage(movedImage, thereImage, "moved-vs-made-there"));
    // Sharp: the message and the step counter are drawn for the new scale,
    // not their faces for the old one blown up.
    for (const Rect& area : {kMessageRect, kCounterRect}) {
        const QRect rect(area.left, area.top, area.width, area.height);
        const QImage blownUp = plainImage.copy(rect).scaled(rect.size() * 2);
        const QImage shown = movedImage.copy(QRect(rect.topLeft() * 2, rect.size() * 2));
        EXPECT_FALSE(shown == blownUp) << "the face at " << area.left << "," << area.top << " is drawn for scale 1";
    }
}

}  // namespace
}  // namespace masu
