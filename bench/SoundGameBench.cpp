// Peak memory of a whole game with sound: the game's window, its setup
// answered with four computer seats, plays one game at the fast speed to its
// winner with the sound on, through the real sound player and whatever sound
// server PULSE_SERVER names (bench/run gives it a null sink of its own), then
// quits. bench/run measures the process's peak memory from outside.
//
//   masu_sound_game_bench [LIMIT_SECONDS]   prints sounds, ticks and game_s;
//                                           gives up after LIMIT_SECONDS
//                                           (default 600) with status 1
//   masu_sound_game_bench floor             the floor under that: a bare Qt
//                                           window (a menu bar and one label)
//                                           that also shows text in the
//                                           game's typefaces and plays its
//                                           three sounds, one after another
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/BenchSupport.h"
#include "sim/Simulation.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "ui/SoundPlayer.h"

namespace {

constexpr int kFastSpeed = 0;

// The sound player, counting the sounds the game asks for.
class CountedSound final : public masu::Speaker {
public:
    void PlaySound(int id) override {
        ++played;
        player.Play(id);
    }
    masu::ui::SoundPlayer player{QStringLiteral(MASU_BENCH_AUDIO_MODULE)};
    long long played = 0;
};

// The bare window with a line of text in each of the game's typefaces,
// playing the three sounds 1.2 s apart, then quitting.
int Floor() {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("マスめぐり"));
    window.menuBar()->addMenu(QStringLiteral("ゲーム(&G)"))->addAction(QStringLiteral("終了(&X)"));
    auto* ground = new QWidget;
    ground->setFixedSize(585, 449);
    auto* lines = new QVBoxLayout(ground);
    for (const char* family : {masu::ui::kMincho, masu::ui::kPMincho, masu::ui::kUiGothic}) {
        auto* label = new QLabel(QStringLiteral("マスめぐり 1 2 3 4 5 6 スタート ゴール"));
        label->setTextFormat(Qt::PlainText);
        label->setFont(masu::ui::PointFont(family, 12));
        lines->addWidget(label);
    }
    window.setCentralWidget(ground);
    masu::ui::SoundPlayer sound{QStringLiteral(MASU_BENCH_AUDIO_MODULE)};
    int next = 101;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (next > 103) {
            masu::bench::SaveMappings();
            return QApplication::quit();
        }
        sound.Play(next++);
    });
    timer.start(1200);
    window.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    const bool floor = argc > 1 && !std::strcmp(argv[1], "floor");
    const double limit = argc > 1 && !floor ? std::atof(argv[1]) : 600;
    if (!(limit > 0)) {
        std::fputs("usage: masu_sound_game_bench [LIMIT_SECONDS] | floor\n", stderr);
        return 2;
    }
    // As the game's main() does.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("masumeguri"));
    masu::ui::MapTypefaces();
    if (floor) return Floor();
    if (const QIcon icon = masu::ui::GameIcon(); !icon.isNull()) QApplication::setWindowIcon(icon);

    masu::SeededRandom random(20240101);
    masu::sim::SimulatedDialogs dialogs({4, 30, 1, true});
    CountedSound sound;
    masu::ui::MainWindow window(random, dialogs, sound);
    QObject::connect(&window.loop(), &masu::ui::GameLoop::Woke, [&] {
        if (!window.game().Playing()) QApplication::quit();
    });
    QTimer::singleShot(static_cast<int>(limit * 1000), &app, [] { QApplication::exit(1); });
    window.show();
    window.speedAction(kFastSpeed)->trigger();
    window.gameAction(0)->trigger();
    QElapsedTimer clock;
    clock.start();
    const int code = QApplication::exec();
    std::printf("sounds %lld\nticks %lld\ngame_s %.1f\n", sound.played,
                static_cast<long long>(window.loop().ticksRun()), clock.elapsed() / 1000.0);
    masu::bench::SaveMappings();
    return code;
}
