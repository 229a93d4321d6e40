// Baselines for start-up, memory and the least CPU a window can use: the
// barest Qt main window, a menu bar and one label, of the game window's size.
//
//   masu_bare_window_baseline startup          prints first_frame_ms and quits
//   masu_bare_window_baseline ticks SECONDS    a 10 ms timer that does nothing;
//                                              prints cpu_share
//   masu_bare_window_baseline frames SECONDS   the same timer moving a 32 x 32
//                                              square a few pixels every second
//                                              tick (50 frames a second, as the
//                                              game paints at its fast speed);
//                                              prints cpu_share
//   masu_bare_window_baseline job SECONDS PAINTS_PER_S PIXELS
//                                              the game's job at the least
//                                              cost: a timer repaints PIXELS
//                                              (one square, moving) PAINTS_PER_S
//                                              times a second; prints cpu_share
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"

namespace {

// The window's one label, or in its place a ground with a square on it that
// paints only what it is asked to.
class Square : public QWidget {
public:
    Square() {
        setFixedSize(585, 449);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void Step() {
        const QRect before = place();
        left_ = (left_ + 7) % 500;
        update(before | place());
    }
    // Repaints a square of about `pixels`, each time one step further on.
    void Repaint(int pixels) {
        const int side = std::clamp(static_cast<int>(std::lround(std::sqrt(pixels))), 1, height());
        left_ = (left_ + 1) % (width() - side + 1);
        update(left_, 0, side, side);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(128, 128, 128));
        painter.fillRect(place(), Qt::red);
    }

private:
    QRect place() const { return {left_, 80, 32, 32}; }
    int left_ = 8;
};

int Usage() {
    std::fputs("usage: masu_bare_window_baseline startup | ticks SECONDS | frames SECONDS |"
               " job SECONDS PAINTS_PER_S PIXELS\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0;
    const double paintsPerSecond = argc > 3 ? std::atof(argv[3]) : 0;
    const int pixels = argc > 4 ? std::atoi(argv[4]) : 0;
    const bool job = mode == "job" && paintsPerSecond > 0 && pixels > 0;
    if (!(mode == "startup" || ((mode == "ticks" || mode == "frames" || job) && seconds > 0))) return Usage();
    const bool painting = mode == "frames" || job;
    // Painted as the game paints: small repaints go over the X connection.
    if (painting && !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("マスめぐり"));
    window.menuBar()->addMenu(QStringLiteral("ゲーム(&G)"))->addAction(QStringLiteral("終了(&X)"));
    Square* square = painting ? new Square : nullptr;
    if (square != nullptr) {
        window.setCentralWidget(square);
    } else {
        auto* label = new QLabel(QStringLiteral("マスめぐり"));
        label->setTextFormat(Qt::PlainText);
        label->setFixedSize(585, 449);
        window.setCentralWidget(label);
    }
    if (mode != "startup") {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        int ticks = 0;
        if (job)
            QObject::connect(&timer, &QTimer::timeout, [&] { square->Repaint(pixels); });
        else if (square != nullptr)
            QObject::connect(&timer, &QTimer::timeout, [&] {
                if (++ticks % 2 == 0) square->Step();
            });
        timer.start(job ? static_cast<int>(std::lround(1000 / paintsPerSecond)) : 10);
        window.show();
        return masu::bench::RunAndMeasureCpu(1.0, seconds);
    }
    masu::bench::FirstFrameWatch watch(&window);
    window.show();
    return QApplication::exec();
}
