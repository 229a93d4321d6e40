/*
 * Drives the game's windows for the Qt tests and reads back what they paint. The two window
 * fixtures hold the game loop before showing themselves, so the game moves on only when a test
 * ticks it, as TickUntil does. AnswerModal has to be called before the action that opens a modal
 * window, since that action blocks in its own event loop. The picture helpers work on a board
 * already grabbed as an image.
 */
#include "tests/qt/QtTestSupport.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace masu::qttest {

void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

ScriptedWindow::ScriptedWindow() {
    window.loop().Hold();
    ShowActive(window);
}

RealWindow::RealWindow() {
    // The dialogs are constructed before the window, which takes them by reference, so they learn
    // of the window only now.
    shell.SetMainWindow(&window);
    window.loop().Hold();
    ShowActive(window);
}

void AnswerModal(std::function<void(QWidget*)> answer) {
    // Polls from inside the event loop the modal window runs; gives up after
    // a while so a missing window fails the test instead of hanging it.
    // Owned by the application, so that a poll whose deletion is still
    // pending when a test ends goes with it.
    auto* poll = new QTimer(QCoreApplication::instance());
    // Shared, because the lambda is copied into the connection and its captures are const there.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        // Without a modal window the first 499 polls return here; the 500th goes on, stops the
        // timer and answers nothing.
        if (modal == nullptr && ++*tries < 500) return;
        // Stopped before the answer, which may run an event loop itself and would otherwise be
        // called again from there.
        poll->stop();
        poll->deleteLater();
        if (modal != nullptr) answer(modal);
    });
    poll->start(0);
}

void ChooseFromMenu(QWidget& window, std::initializer_list<Qt::Key> keys) {
    bool first = true;
    for (const Qt::Key key : keys) {
        if (first) {
            QTest::keyClick(&window, key, Qt::AltModifier);
            first = false;
            continue;
        }
        // Looked up for each key, since the key before may have opened a submenu.
        QWidget* menu = QApplication::activePopupWidget();
        if (menu == nullptr) {
            ADD_FAILURE() << "no menu open for key " << key;
            return;
        }
        QTest::keyClick(menu, key);
    }
}

QImage Painted(ui::BoardWidget& board) {
    return board.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor PixelAt(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

int InkPixels(const QImage& image, const QRect& area, const QColor& background) {
    int ink = 0;
    // bottom() and right() belong to the QRect, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(image.pixel(x, y)) != background) ++ink;
    return ink;
}

bool PieceShownAt(const QImage& board, int player, QPoint place) {
    const QImage picture = QImage(QStringLiteral(":/pieces/piece%1.png").arg(player))
                               .convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) {
        ADD_FAILURE() << "no picture of piece " << player;
        return false;
    }
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Partly transparent pixels blend with what lies under them and cannot be compared.
            if (qAlpha(pixel) != 255) continue;
            ++opaque;
            if ((board.pixel(place.x() + x, place.y() + y) & 0xffffff) != (pixel & 0xffffff))
                return false;
        }
    // A picture with hardly any opaque pixels would match anywhere, so it does not count as shown.
    return opaque > 20;
}

bool TickUntil(ui::MainWindow& window, const std::function<bool()>& done, int limit) {
    // Checks before each tick and once after the last: a limit of 3 allows three ticks and four
    // checks.
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        window.Tick();
    }
    return done();
}

}  // namespace masu::qttest
