// The game's window under measurement. Each mode builds the main window and
// prints its figures as "name value" lines (bench/run reads them):
//
//   masu_window_bench startup            the window as the game's main() builds
//                                        it; prints first_frame_ms and quits
//   masu_window_bench idle SECONDS       no game; prints cpu_share
//   masu_window_bench game SECONDS       a four-seat computer game at the fast
//                                        speed; prints cpu_share and ticks
//   masu_window_bench intervals SECONDS  the same game at each speed; prints
//                                        the real timer intervals
//   masu_window_bench frames             under callgrind: ticks in which four
//                                        pieces move, with their repaint
//   masu_window_bench idle-ticks         under callgrind: ticks of the idle
//                                        window, with their repaint
//
// Every mode but startup answers the setup dialog with four computer seats
// and starts games from the Game menu, as a player would.
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/GameState.h"
#include "ui/Look.h"
#include "ui/QtDialogs.h"
#include "ui/SoundPlayer.h"
#include "sim/Simulation.h"
#include "ui/BoardWidget.h"
#include "ui/MainWindow.h"

namespace masu::bench {
namespace {

const sim::GameSetup kFourComputers{4, 30, 1, true};
constexpr int kFastSpeed = 0;
constexpr int kNormalSpeed = 1;

int Usage() {
    std::fputs("usage: masu_window_bench startup | idle SECONDS | game SECONDS | intervals SECONDS |"
               " frames | idle-ticks\n",
               stderr);
    return 2;
}

// As the game's main() does it.
int Startup() {
    QApplication::setApplicationName(QStringLiteral("masumeguri"));
    if (const QIcon icon = ui::GameIcon(); !icon.isNull()) QApplication::setWindowIcon(icon);
    SeededRandom random(sim::ClockSeed());
    ui::QtDialogs dialogs;
    ui::SoundPlayer sound;
    ui::MainWindow window(random, dialogs, sound);
    dialogs.SetMainWindow(&window);
    FirstFrameWatch watch(&window);
    window.show();
    return QApplication::exec();
}

// A window whose setup dialog is answered with four computer seats.
struct BenchWindow {
    SeededRandom random{20240101};
    sim::SimulatedDialogs shell{kFourComputers};
    Silence silence;
    ui::MainWindow window{random, shell, silence};

    void StartGame(int speed = kFastSpeed) {
        window.speedAction(speed)->trigger();
        window.gameAction(0)->trigger();
    }
    // A new game whenever one has been won.
    void KeepPlaying() {
        if (!window.game().Playing()) window.gameAction(0)->trigger();
    }
};

int CpuShare(bool playing, double seconds) {
    BenchWindow bench;
    long long ticks = 0;
    QObject::connect(&bench.window.loop(), &ui::GameLoop::Woke, [&] {
        ++ticks;
        if (playing) bench.KeepPlaying();
    });
    bench.window.show();
    if (playing) bench.StartGame();
    const int code = RunAndMeasureCpu(1.0, seconds);
    std::printf("ticks %lld\n", ticks);
    return code;
}

// The real intervals between timer ticks at each speed, a game running.
int Intervals(double seconds) {
    using Clock = std::chrono::steady_clock;
    BenchWindow bench;
    std::vector<Clock::time_point> stamps;
    bool recording = false;
    QObject::connect(&bench.window.loop(), &ui::GameLoop::Woke, [&] {
        if (recording) stamps.push_back(Clock::now());
        bench.KeepPlaying();
    });
    bench.window.show();
    bench.StartGame();
    for (int speed = 0; speed < 3; ++speed) {
        bench.window.speedAction(speed)->trigger();
        const int interval = bench.window.loop().interval();
        recording = false;
        QTimer::singleShot(500, Qt::PreciseTimer, qApp, [&] { recording = true; });
        QEventLoop loop;
        QTimer::singleShot(500 + static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        std::vector<double> gaps;
        for (std::size_t i = 1; i < stamps.size(); ++i)
            gaps.push_back(std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
        stamps.clear();
        if (gaps.empty()) continue;
        const double mean = std::accumulate(gaps.begin(), gaps.end(), 0.0) / static_cast<double>(gaps.size());
        double square = 0;
        for (const double gap : gaps) square += (gap - mean) * (gap - mean);
        std::printf("interval_%d_mean_ms %.3f\ninterval_%d_sd_ms %.3f\ninterval_%d_count %zu\n", interval,
                    mean, interval, std::sqrt(square / static_cast<double>(gaps.size())), interval, gaps.size());
    }
    return 0;
}

// One frame as the timer runs it: the tick, the mirroring of the model, and
// the repaint of what changed, done at once.
void Frame(ui::MainWindow& window) {
    window.Tick();
    window.board()->repaint(window.board()->PendingRegion());
}

// Whether the next tick moves all four pieces one frame of an event move
// and changes nothing else (the last frame also shows the event's message).
bool FourPiecesMoveNext(const GameState& state) {
    if (!state.EventMoving || state.FramesLeft <= 1 || state.PlayerCount != 4) return false;
    for (int i = 0; i < kMaxPlayers; ++i)
        if (state.StepDX[i] == 0 && state.StepDY[i] == 0) return false;
    return true;
}

// Counts the frames in which all four pieces glide together (an event
// moving everyone), over the first games of a fixed seed, at the normal
// speed: there every tick is a frame (at the fast speed a frame is two).
int Frames() {
    constexpr int kWanted = 24;
    constexpr long long kTickLimit = 2'000'000;
    BenchWindow bench;
    bench.window.loop().Hold();  // the loop below is the only ticker
    bench.window.show();
    QApplication::processEvents();
    bench.StartGame(kNormalSpeed);
    QApplication::processEvents();
    StartCounting();
    int counted = 0;
    for (long long tick = 0; tick < kTickLimit && counted < kWanted; ++tick) {
        if (FourPiecesMoveNext(bench.window.game().state())) {
            Count([&] { Frame(bench.window); });
            ++counted;
        } else {
            Frame(bench.window);
        }
        QApplication::processEvents();
        bench.KeepPlaying();
    }
    std::printf("counted %d\n", counted);
    return counted > 0 ? 0 : 1;
}

// Counts ticks of the window with no game.
int IdleTicks() {
    constexpr int kTicks = 200;
    BenchWindow bench;
    bench.window.loop().Hold();
    bench.window.show();
    QApplication::processEvents();
    for (int i = 0; i < 50; ++i) Frame(bench.window);
    QApplication::processEvents();
    StartCounting();
    for (int i = 0; i < kTicks; ++i) {
        Count([&] { Frame(bench.window); });
        QApplication::processEvents();
    }
    std::printf("counted %d\n", kTicks);
    return 0;
}

}  // namespace
}  // namespace masu::bench

int main(int argc, char** argv) {
    using namespace masu::bench;
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0;
    const bool timed = mode == "idle" || mode == "game" || mode == "intervals";
    if (timed && !(seconds > 0)) return Usage();
    // As the game's main() does: the board's small repaints go over the X
    // connection, not through shared memory.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    masu::ui::MapTypefaces();
    if (mode == "startup") return Startup();
    if (mode == "idle") return CpuShare(false, seconds);
    if (mode == "game") return CpuShare(true, seconds);
    if (mode == "intervals") return Intervals(seconds);
    if (mode == "frames") return Frames();
    if (mode == "idle-ticks") return IdleTicks();
    return Usage();
}
