// Benchmarks of hosting, printed as "name value" lines for bench/run:
//   - a headless host (`masumeguri --host`, a process of its own) keeps
//     MASU_BENCH_ROOMS rooms (default 32) of four seats at the fast speed,
//     each seat a joined window in this process that presses the moment
//     its seat is asked; over MASU_BENCH_SECONDS (default 10) the host's CPU
//     time against the seconds its rooms' games ran gives the rooms one core
//     keeps, and the bytes each window received (framing included) against
//     the same seconds the bytes a second per joined window;
//   - the floors, in this process on one core, over whole seeded games of
//     four computers at the fast speed: the engine alone (its ticks) and the
//     room without sockets (its ticks and the deltas it makes).
//   masu_net_bench MASUMEGURI
#include "engine/Game.h"
#include "net/Protocol.h"
#include "net/Room.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace masu;
using namespace masu::net;

constexpr double kFastTicksASecond = 1000.0 / kSpeedIntervals[Index(SpeedMenu::Fast)];

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// User and system time of process `pid`, in seconds.
double ProcessCpuSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i)
        if (i >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int EnvOr(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

class Quiet final : public Dialogs, public Speaker {
public:
    std::optional<SetupForm> RunSetupDialog(const SetupForm& last) override {
        SetupForm form = last;
        form.com.fill(true);
        return form;
    }
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void CloseMainWindow() override {}
    void PlaySound(int) override {}
};

// Ticks a second one core runs of whole four-computer games: of the engine
// alone, or of a room that makes every delta as well.
double EngineTicksASecond(bool withDeltas) {
    long long ticks = 0;
    const double start = ThreadCpuSeconds();
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        SeededRandom random(seed);
        if (!withDeltas) {
            Quiet quiet;
            Game game(random, quiet, quiet);
            game.Load();
            game.ChooseSpeed(SpeedMenu::Fast);
            game.ChooseGameMenu(GameMenu::New);
            for (; game.Playing() && ticks < 100'000'000; ++ticks) game.Tick();
            continue;
        }
        // A room of four seats, one taken by a person the room presses for at once.
        HostSetup setup;
        setup.players = 4;
        setup.com = {false, true, true, true};
        setup.speed = SpeedMenu::Fast;
        Room room("bench", setup, random);
        room.TakeSeat(0);
        room.StartWhenSeated();
        while (!room.Over()) {
            if (!room.Press(0, room.game().screen().dieButton.face)) {
                room.Tick();
                ++ticks;
            }
            room.TakeDelta();
        }
    }
    return static_cast<double>(ticks) / (ThreadCpuSeconds() - start);
}

// One joined window of the bench: it mirrors its room's screens and presses
// for its seat the moment it is asked.
struct Window {
    QWebSocket socket;
    Screen mirrored;
    int seat = -1;
    long long bytes = 0;
    bool started = false, over = false;
    double endedAt = -1;  // when its room's game ended, in seconds of the run

    Window(const QUrl& invitation, int asked, const std::function<double()>& now) {
        const std::string code = invitation.path().mid(1).toStdString();
        QObject::connect(&socket, &QWebSocket::connected, [this, code, asked] {
            socket.sendTextMessage(QString::fromUtf8(JoinMessage(code, asked)));
        });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this, now](const QString& text) {
            const QByteArray utf8 = text.toUtf8();
            bytes += utf8.size() + (utf8.size() < 126 ? 2 : utf8.size() < 65536 ? 4 : 10);
            const Read read = ReadHostMessage(utf8, mirrored);
            if (!read.message) return;
            if (read.message->kind == Message::Kind::Welcome) seat = read.message->seat.value_or(-1);
            if (read.message->kind != Message::Kind::Screen && read.message->kind != Message::Kind::Delta) return;
            mirrored = read.message->screen;
            // The game has run once a turn was someone's, and ends when none is.
            if (read.message->player >= 0) started = true;
            if (read.message->player < 0 && started && !over) {
                over = true;
                endedAt = now();
            }
            if (read.message->player == seat && mirrored.dieButton.enabled)
                socket.sendTextMessage(QString::fromUtf8(PressMessage(mirrored.dieButton.face)));
        });
        socket.open(invitation);
    }
};

void HostedRooms(const char* program) {
    const int rooms = EnvOr("MASU_BENCH_ROOMS", 32);
    const int seconds = EnvOr("MASU_BENCH_SECONDS", 10);
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(QString::fromLocal8Bit(program),
               {QStringLiteral("--host"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                QStringLiteral("--players"), QStringLiteral("man,man,man,man"), QStringLiteral("--pace"),
                QStringLiteral("fast"), QStringLiteral("--rooms"), QString::number(rooms)});
    std::vector<QUrl> invitations;
    while (static_cast<int>(invitations.size()) < rooms && host.waitForReadyRead(10'000))
        while (host.canReadLine()) invitations.emplace_back(QString::fromUtf8(host.readLine()).trimmed());
    if (static_cast<int>(invitations.size()) < rooms) {
        std::fprintf(stderr, "masu_net_bench: the host did not print its invitations\n");
        std::exit(1);
    }
    const auto t0 = std::chrono::steady_clock::now();
    const auto now = [t0] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
    std::vector<std::unique_ptr<Window>> windows;
    for (const QUrl& invitation : invitations)
        for (int seat = 0; seat < kMaxPlayers; ++seat) windows.push_back(std::make_unique<Window>(invitation, seat, now));
    // Every room starts once its four windows are in: a second is plenty on loopback.
    QTimer::singleShot(1000, [] { QCoreApplication::exit(); });
    QCoreApplication::exec();
    long long bytesBefore = 0;
    for (const auto& w : windows) bytesBefore += w->bytes;
    const double cpuBefore = ProcessCpuSeconds(host.processId()), ownBefore = ProcessCpuSeconds(getpid()), start = now();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(); });
    QCoreApplication::exec();
    const double cpu = ProcessCpuSeconds(host.processId()) - cpuBefore, end = now();
    const double own = ProcessCpuSeconds(getpid()) - ownBefore;
    long long bytes = -bytesBefore;
    double roomSeconds = 0;  // of games that ran, over the rooms
    int ended = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        bytes += windows[i]->bytes;
        if (i % kMaxPlayers != 0) continue;
        const double stop = windows[i]->over ? std::max(start, windows[i]->endedAt) : end;
        roomSeconds += stop - start;
        ended += windows[i]->over ? 1 : 0;
    }
    host.kill();
    host.waitForFinished();
    std::printf("hosted_rooms %d\nhosted_seconds %.1f\nrooms_ended %d\nhost_cpu_percent %.2f\nwindows_cpu_percent %.2f\n",
                rooms, end - start, ended, 100 * cpu / (end - start), 100 * own / (end - start));
    std::printf("rooms_a_core %.0f\n", roomSeconds / std::max(cpu, 1e-9));
    std::printf("bytes_a_second_a_window %.0f\n", bytes / (roomSeconds * kMaxPlayers));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: masu_net_bench MASUMEGURI\n");
        return 2;
    }
    std::printf("engine_rooms_a_core %.0f\n", EngineTicksASecond(false) / kFastTicksASecond);
    std::printf("room_rooms_a_core %.0f\n", EngineTicksASecond(true) / kFastTicksASecond);
    HostedRooms(argv[1]);
    return 0;
}
