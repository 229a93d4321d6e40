// Figures of play between machines, printed, never checked (no test fails
// on a time):
//   bytes a second a joined window receives at the fast speed, over seeded
//   four-seat games (one person, three computers), framing included;
//   from a joined window's press to its mirror of the host's answer, on
//   loopback, with the host in the same process (the window's own paint
//   of it is one more frame).
//   masu_net_figures
#include "net/HostServer.h"
#include "net/Joined.h"
#include "net/RoomCode.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/net/Until.h"

namespace {

using namespace masu;
using namespace masu::net;

HostSetup OnePersonAndThreeComputers() {
    HostSetup setup;
    setup.players = 4;
    setup.com = {false, true, true, true};
    setup.speed = SpeedMenu::Fast;
    return setup;
}

void BytesASecond() {
    long long bytes = 0, ticks = 0, messages = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        SeededRandom random(seed);
        Room room("figures", OnePersonAndThreeComputers(), random);
        room.TakeSeat(0);
        room.StartWhenSeated();
        for (int step = 0; step < 2'000'000 && !room.Over(); ++step) {
            if (room.game().screen().dieButton.enabled) {
                room.Press(0, room.game().screen().dieButton.face);  // at once, as if nobody paused
            } else {
                room.Tick();
                ++ticks;
            }
            // A WebSocket text message adds 4 bytes of framing to one of 126 to 65535.
            if (const auto delta = room.TakeDelta()) bytes += delta->size() + (delta->size() < 126 ? 2 : 4), ++messages;
        }
    }
    const double seconds = ticks * kSpeedIntervals[Index(SpeedMenu::Fast)] / 1000.0;
    std::printf("bytes a second to a joined window at the fast speed: %.0f (%.0f messages a second, %lld ticks)\n",
                bytes / seconds, messages / seconds, ticks);
}

// The times of the presses of one game, in microseconds.
void PressesOfAGame(std::uint64_t seed, std::vector<double>& micros) {
    SeededRandom random(seed);
    HostSetup setup = OnePersonAndThreeComputers();
    Room room(NewRoomCode(), setup, random);
    // Game time runs faster than the clock here: no press is a flood.
    HostServer server(room, PeerLimits{1e9, 1e9});
    server.TickByHand();
    server.Listen(QHostAddress::LocalHost, 0);
    Silence silence;
    Joined joined(silence, OwnTexts());
    joined.Open(*ReadInvitation(server.Invitation(QStringLiteral("127.0.0.1"))), 0);
    Until([&room] { return room.game().Playing(); });
    using Clock = std::chrono::steady_clock;
    for (int step = 0; step < 2'000'000 && !room.Over(); ++step) {
        if (!joined.screen().dieButton.enabled || joined.seq() != room.seq()) {
            if (!room.game().screen().dieButton.enabled) server.RunTick();
            QCoreApplication::processEvents();
            continue;
        }
        const std::int64_t seq = joined.seq();
        const Clock::time_point pressed = Clock::now();
        joined.PressDieButton();
        Until([&] { return joined.seq() > seq; });
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - pressed).count());
    }
}

void PressToMirror() {
    std::vector<double> micros;
    for (std::uint64_t seed = 1; micros.size() < 300; ++seed) PressesOfAGame(seed, micros);
    std::sort(micros.begin(), micros.end());
    if (micros.empty()) return;
    std::printf("press to mirrored answer on loopback: median %.0f us, 90th percentile %.0f us, most %.0f us (%zu presses)\n",
                micros[micros.size() / 2], micros[micros.size() * 9 / 10], micros.back(), micros.size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BytesASecond();
    PressToMirror();
    return 0;
}
