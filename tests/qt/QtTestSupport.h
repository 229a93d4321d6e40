// Helpers for the Qt tests: main windows whose loop is held (the test
// alone ticks the game), real key presses, answers to modal windows and
// reading the painted board back.
#pragma once

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <ostream>

#include "engine/Ports.h"
#include "ui/QtDialogs.h"
#include "ui/SoundPlayer.h"
#include "tests/support/ScriptedShell.h"
#include "ui/BoardWidget.h"
#include "ui/MainWindow.h"

// Colours in test failures as (r,g,b).
inline void PrintTo(const QColor& c, std::ostream* out) {
    *out << '(' << c.red() << ',' << c.green() << ',' << c.blue() << ')';
}

namespace masu::qttest {

// Shows the window and makes it the active one, so its shortcuts work.
void ShowActive(QWidget& window);

// A window on seeded draws whose dialogs and message boxes are scripted.
struct ScriptedWindow {
    SeededRandom random{7};
    ScriptedShell shell;
    ui::MainWindow window{random, shell, shell};
    ScriptedWindow();
};

// A window on seeded draws with the real dialogs, message boxes and sound.
struct RealWindow {
    SeededRandom random{7};
    ui::QtDialogs shell;
    ui::SoundPlayer sound{QStringLiteral(MASU_TEST_AUDIO_MODULE)};  // the module this build made
    ui::MainWindow window{random, shell, sound};
    RealWindow();
};

// Runs answer on the next modal window once it is open (inside its event
// loop), as a player would react to it.
void AnswerModal(std::function<void(QWidget*)> answer);

// Presses Alt with the first key on the window (opening its menu), then the
// other keys in the open menus, one after the other.
void ChooseFromMenu(QWidget& window, std::initializer_list<Qt::Key> keys);

// The board as painted now.
QImage Painted(ui::BoardWidget& board);
QColor PixelAt(const QImage& image, int x, int y);
QColor ToQColor(Color c);

// How many pixels in area differ from the colour background.
int InkPixels(const QImage& image, const QRect& area, const QColor& background);

// Whether piece `player` is painted with its top-left corner at place, in
// front of everything under it: every opaque pixel of its picture shows.
bool PieceShownAt(const QImage& board, int player, QPoint place);

// Ticks the window until done() holds or the limit is reached.
bool TickUntil(ui::MainWindow& window, const std::function<bool()>& done, int limit = 2000);

}  // namespace masu::qttest
