// Baseline for start-up time and memory: the barest Qt main window, a menu
// bar and one label, of the game window's size.
//
//   masu_bare_window_baseline startup    prints first_frame_ms and quits
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdio>
#include <cstring>

#include "bench/BenchSupport.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "startup") != 0) {
        std::fputs("usage: masu_bare_window_baseline startup\n", stderr);
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("マスめぐり"));
    window.menuBar()->addMenu(QStringLiteral("ゲーム(&G)"))->addAction(QStringLiteral("終了(&X)"));
    auto* label = new QLabel(QStringLiteral("マスめぐり"));
    label->setTextFormat(Qt::PlainText);
    label->setFixedSize(585, 449);
    window.setCentralWidget(label);
    masu::bench::FirstFrameWatch watch(&window);
    window.show();
    return QApplication::exec();
}
