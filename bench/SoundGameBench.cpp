// Peak memory of a whole game with sound: the game's window, its setup
// answered with four computer seats, plays one game at the fast speed to its
// winner with the sound on, through the real sound player and whatever sound
// server PULSE_SERVER names (bench/run gives it a null sink of its own), then
// quits. bench/run measures the process's peak memory from outside.
//
//   masu_sound_game_bench [LIMIT_SECONDS]   prints sounds, ticks and game_s;
//                                           gives up after LIMIT_SECONDS
//                                           (default 600) with status 1
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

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
    masu::ui::SoundPlayer player;
    long long played = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const double limit = argc > 1 ? std::atof(argv[1]) : 600;
    if (!(limit > 0)) {
        std::fputs("usage: masu_sound_game_bench [LIMIT_SECONDS]\n", stderr);
        return 2;
    }
    // As the game's main() does.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("masumeguri"));
    masu::ui::MapTypefaces();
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
