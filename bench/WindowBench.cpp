// The game's window under measurement. Each mode builds the main window and
// prints its figures as "name value" lines (bench/run reads them):
//
//   masu_window_bench startup            the window as the game's main() builds
//                                        it; prints first_frame_ms and quits
//   masu_window_bench idle SECONDS       no game; prints cpu_share
//   masu_window_bench waiting SECONDS    a game of four people waiting for the
//                                        first roll; prints cpu_share
//   masu_window_bench game SECONDS       a four-seat computer game at the fast
//                                        speed; prints cpu_share and ticks
//   masu_window_bench normal SECONDS     the same game at the normal speed
//   masu_window_bench sound-idle SECONDS no game, after one sound played
//                                        through the real sound player
//                                        (measured after 3 s, once it has
//                                        played out)
//   masu_window_bench sound-game SECONDS the fast computer game with the
//                                        sound on, through the real player
//   masu_window_bench accuracy SECONDS   a person's spinning die at each speed;
//                                        prints the ticks run against real
//                                        time / interval
//
// Each timed mode prints the wake-ups a second of the game's loop too
// (bench/run counts those of the whole process from outside), and the
// board's repaints a second with the pixels each covers.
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
#include <QPaintEvent>
#include <QPushButton>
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
    std::fputs("usage: masu_window_bench startup | idle SECONDS | waiting SECONDS | game SECONDS |"
               " normal SECONDS | sound-idle SECONDS | sound-game SECONDS | accuracy SECONDS | frames |"
               " idle-ticks\n",
               stderr);
    return 2;
}

// As the game's main() does it.
int Startup() {
    QApplication::setApplicationName(QStringLiteral("masumeguri"));
    if (const QIcon icon = ui::GameIcon(); !icon.isNull()) QApplication::setWindowIcon(icon);
    SeededRandom random(sim::ClockSeed());
    ui::QtDialogs dialogs;
    ui::SoundPlayer sound{QStringLiteral(MASU_BENCH_AUDIO_MODULE)};
    ui::MainWindow window(random, dialogs, sound);
    dialogs.SetMainWindow(&window);
    FirstFrameWatch watch(&window);
    window.show();
    return QApplication::exec();
}

// The setup answered as the simulation answers it, with people in every
// seat when asked.
class BenchDialogs final : public Dialogs {
public:
    explicit BenchDialogs(bool people) : people_(people) {}
    std::optional<SetupForm> RunSetupDialog(const SetupForm& last) override {
        std::optional<SetupForm> setup = computers_.RunSetupDialog(last);
        if (people_ && setup) setup->com.fill(false);
        return setup;
    }
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void CloseMainWindow() override {}

private:
    sim::SimulatedDialogs computers_{kFourComputers};
    bool people_;
};

// A window whose setup dialog is answered with four computer seats, or four
// people; silent, or with the game's own sound player.
struct BenchWindow {
    explicit BenchWindow(bool people = false, bool sound = false) : shell(people), withSound(sound) {}
    SeededRandom random{20240101};
    BenchDialogs shell;
    bool withSound;
    Silence silence;
    ui::SoundPlayer player{QStringLiteral(MASU_BENCH_AUDIO_MODULE)};
    ui::MainWindow window{random, shell, withSound ? static_cast<Speaker&>(player) : silence};

    void StartGame(int speed = kFastSpeed) {
        window.speedAction(speed)->trigger();
        window.gameAction(0)->trigger();
    }
    // A new game whenever one has been won.
    void KeepPlaying() {
        if (!window.game().Playing()) window.gameAction(0)->trigger();
    }
};

enum class Load { Idle, Waiting, Playing };

// Counts the board's repaints and the pixels they cover, for a floor
// program that repaints as much (bench/run's "same job" row).
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* board) { board->installEventFilter(this); }
    long long paints = 0, pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) pixels += rect.width() * rect.height();
        }
        return false;
    }
};

enum class Sound { Off, On };

int CpuShare(Load load, int speed, double seconds, Sound sound = Sound::Off) {
    BenchWindow bench(load == Load::Waiting, sound == Sound::On);
    QObject::connect(&bench.window.loop(), &ui::GameLoop::Woke, [&] {
        if (load == Load::Playing) bench.KeepPlaying();
    });
    bench.window.show();
    // Idle with the sound on: after one sound, as after a game.
    if (load == Load::Idle && sound == Sound::On) bench.player.Play(101);
    if (load != Load::Idle) bench.StartGame(speed);
    const std::int64_t wakeUps = bench.window.loop().wakeUps(), ticks = bench.window.loop().ticksRun();
    const PaintCounter painted(bench.window.board());
    const double warmup = load == Load::Idle && sound == Sound::On ? 3.0 : 1.0;
    const int code = RunAndMeasureCpu(warmup, seconds);
    std::printf("ticks %lld\nloop_wakeups_per_s %.3f\n", static_cast<long long>(bench.window.loop().ticksRun() - ticks),
                static_cast<double>(bench.window.loop().wakeUps() - wakeUps) / (seconds + warmup));
    std::printf("paints_per_s %.3f\npixels_per_paint %.0f\n", static_cast<double>(painted.paints) / (seconds + warmup),
                painted.paints > 0 ? static_cast<double>(painted.pixels) / static_cast<double>(painted.paints) : 0.0);
    return code;
}

// Ticks run against real time / interval at each speed, over `seconds`
// each: a person's die spins all along, so the loop never rests.
int Accuracy(double seconds) {
    using Clock = std::chrono::steady_clock;
    BenchWindow bench(true);
    bench.window.show();
    bench.StartGame();
    bench.window.dieButton()->click();
    for (int speed = 0; speed < 3; ++speed) {
        bench.window.speedAction(speed)->trigger();
        const int interval = bench.window.loop().interval();
        const std::int64_t ticks = bench.window.loop().ticksRun();
        const Clock::time_point start = Clock::now();
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const double expected = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / interval;
        const auto run = static_cast<double>(bench.window.loop().ticksRun() - ticks);
        std::printf("accuracy_%d_ticks %.0f\naccuracy_%d_expected %.1f\naccuracy_%d_error_pct %.3f\n", interval, run,
                    interval, expected, interval, (run / expected - 1) * 100);
    }
    return 0;
}

// One frame of one tick: the tick, the mirroring of the model, and the
// repaint of what changed, done at once.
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
// speed: there every tick is a frame.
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
    const bool timed = mode == "idle" || mode == "waiting" || mode == "game" || mode == "normal" ||
                       mode == "sound-idle" || mode == "sound-game" || mode == "accuracy";
    if (timed && !(seconds > 0)) return Usage();
    // As the game's main() does on X (bench/run's display): the board's small
    // repaints go over the X connection, not through shared memory, unless
    // MASU_BENCH_MITSHM=1 asks to measure them through shared memory.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM") && qgetenv("MASU_BENCH_MITSHM") != "1")
        qputenv("QT_XCB_NO_MITSHM", "1");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    masu::ui::MapTypefaces();
    if (mode == "startup") return Startup();
    if (mode == "idle") return CpuShare(Load::Idle, kFastSpeed, seconds);
    if (mode == "waiting") return CpuShare(Load::Waiting, kFastSpeed, seconds);
    if (mode == "game") return CpuShare(Load::Playing, kFastSpeed, seconds);
    if (mode == "normal") return CpuShare(Load::Playing, kNormalSpeed, seconds);
    if (mode == "sound-idle") return CpuShare(Load::Idle, kFastSpeed, seconds, Sound::On);
    if (mode == "sound-game") return CpuShare(Load::Playing, kFastSpeed, seconds, Sound::On);
    if (mode == "accuracy") return Accuracy(seconds);
    if (mode == "frames") return Frames();
    if (mode == "idle-ticks") return IdleTicks();
    return Usage();
}
