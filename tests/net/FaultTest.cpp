// Play through a proxy that delays, cuts, spoils and repeats what the
// host and the joined windows send each other, and with peers that send
// junk. The host runs here tick by tick from a seed, and its game log is
// compared with that of the same game played without faults: a fault
// that does not change what the players do changes nothing in the game.
// Nothing crashes or hangs, and every window that stays linked shows the
// host's screen once it has every message, however late.
#include "net/HostServer.h"
#include "net/Joined.h"
#include "net/RoomCode.h"
#include "sim/GameLog.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include "tests/net/FaultProxy.h"
#include "tests/net/Until.h"

#include <functional>
#include <memory>
#include <sstream>

namespace masu::net {
namespace {

// Presses come as fast as the test plays, far faster than people press;
// only hundreds at once are a flood.
constexpr PeerLimits kLimits{100, 50};

// A joined window's end of the link, in this process, with what it was told.
struct Player {
    Silence silence;
    Joined joined{silence, OwnTexts()};
    std::vector<std::string> notices;
    std::string lost;

    Player(const QString& invitation, int seat) {
        QObject::connect(&joined, &Joined::Told, [this](const QString& text) { notices.push_back(text.toStdString()); });
        QObject::connect(&joined, &Joined::Lost, [this](const QString& note) { lost = note.toStdString(); });
        joined.Open(*ReadInvitation(invitation), seat);
    }
};

struct Host {
    SeededRandom random;
    Room room;
    HostServer server;
    std::ostringstream logText;
    sim::CheckedOutput logOut{logText};
    sim::GameLog log{logOut};

    explicit Host(std::uint64_t seed, PeerLimits limits = kLimits)
        : random(seed), room(NewRoomCode(), TwoPeople(), random), server(room, limits) {
        room.SetObserver(&log);
        server.TickByHand();
        EXPECT_EQ(server.Listen(QHostAddress::LocalHost, 0), "");
    }
    static HostSetup TwoPeople() {
        HostSetup setup;
        setup.squares = kShortestTrack;
        setup.speed = SpeedMenu::Fast;
        return setup;
    }
    QString Invitation() const { return server.Invitation(QStringLiteral("127.0.0.1")); }
};

using Seats = std::array<Player*, kMaxPlayers>;

// Plays until `pause` holds for the seat asked to press, or to the winner:
// the host ticks while it waits for nobody; a seat asked to press presses
// in its window once the window has every screen the host sent and shows
// the host's.
::testing::AssertionResult Play(Host& host, const Seats& seats, const std::function<bool(int seat)>& pause = {}) {
    Room& room = host.room;
    for (int step = 0; step < 1'000'000 && !room.Over(); ++step) {
        const Screen& screen = room.game().screen();
        if (!screen.dieButton.enabled) {
            host.server.RunTick();
            continue;
        }
        const int seat = room.Player();
        if (pause && pause(seat)) return ::testing::AssertionSuccess();
        Player* player = seats.at(static_cast<std::size_t>(seat));
        if (!player) return ::testing::AssertionFailure() << "no window plays seat " << seat;
        Joined& joined = player->joined;
        if (!Until([&] { return joined.seq() == room.seq() || !joined.linked(); }) || !joined.linked())
            return ::testing::AssertionFailure() << "seat " << seat << "'s window lost the host's screens: " << player->lost;
        if (joined.hostScreen() != screen) return ::testing::AssertionFailure() << "seat " << seat << " shows another screen";
        if (!joined.screen().dieButton.enabled) return ::testing::AssertionFailure() << "seat " << seat << " may not press";
        const Screen before = screen;
        joined.PressDieButton();
        if (!Until([&] { return room.game().screen() != before || !joined.linked(); }))
            return ::testing::AssertionFailure() << "seat " << seat << "'s press was lost";
    }
    if (!room.Over()) return ::testing::AssertionFailure() << "the game found no winner";
    // Every window still linked gets the last screens too.
    for (Player* player : seats) {
        if (!player || !player->joined.linked()) continue;
        if (!Until([&] { return player->joined.seq() == room.seq(); }) || player->joined.hostScreen() != room.game().screen())
            return ::testing::AssertionFailure() << "a window does not show the end of the game";
    }
    return ::testing::AssertionSuccess();
}

constexpr std::uint64_t kSeed = 11;

// The game log of the seeded game played without faults.
std::string LogWithoutFaults() {
    Host host(kSeed);
    Player first(host.Invitation(), 0), second(host.Invitation(), 1);
    EXPECT_TRUE(Until([&] { return host.room.game().Playing(); }));
    EXPECT_TRUE(Play(host, {&first, &second}));
    return host.logText.str();
}

const std::string kDropped = "プレーヤー1さんの接続が切れました。60秒のうちに戻らなければ、以後はCOMが打ちます。";

struct DropCase {
    const char* name;
    int asked;  // the fault strikes when this seat is asked to press
    std::function<void(FaultProxy&, Player& dropped, Player& other)> strike;
    // What the dropped window tells its player. A spoilt frame either way
    // ends the link in Qt (its text is no UTF-8) before any message is read;
    // a flood is refused by the host.
    const char* note = "ホストとの接続が切れました。";
};

// Seat 0's link fails mid-game in one way or another; its player joins
// again with the same invitation, gets the same seat back, and the game
// goes on as if nothing had happened.
TEST(Faults, APlayerWhoseLinkFailsRejoinsTheSameSeatAndTheGameIsTheSame) {
    const std::string expected = LogWithoutFaults();
    ASSERT_NE(expected.find("\"e\":\"win\""), std::string::npos) << expected;
    const DropCase cases[] = {
        {"the link cut", 0, [](FaultProxy& proxy, Player&, Player&) { proxy.Cut(); }},
        {"a spoilt byte to the host", 0,
         [](FaultProxy& proxy, Player& dropped, Player&) {
             proxy.SpoilNextToHost();
             dropped.joined.PressDieButton();
         }},
        {"a spoilt byte to the window", 1,
         [](FaultProxy& proxy, Player&, Player& other) {
             proxy.SpoilNextToWindow();
             other.joined.PressDieButton();
         }},
        {"a press repeated as a flood", 0,
         [](FaultProxy& proxy, Player& dropped, Player&) {
             proxy.RepeatNextToHost(500);
             dropped.joined.PressDieButton();
         },
         "ホストに接続を断られました。"},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        Host host(kSeed);
        FaultProxy proxy(host.server.port());
        auto dropped = std::make_unique<Player>(proxy.Invitation(host.room.code()), 0);
        Player other(host.Invitation(), 1);
        ASSERT_TRUE(Until([&] { return host.room.game().Playing(); }));
        int asked = 0;  // times the fault's seat was asked
        ASSERT_TRUE(Play(host, {dropped.get(), &other}, [&](int seat) { return seat == c.asked && ++asked == 3; }));
        ASSERT_FALSE(host.room.Over());
        ASSERT_TRUE(Until([&] { return other.joined.seq() == host.room.seq(); }));
        c.strike(proxy, *dropped, other);

        ASSERT_TRUE(Until([&] { return !dropped->joined.linked() && host.server.peers() == 1; }));
        EXPECT_EQ(dropped->lost, c.note);
        EXPECT_FALSE(dropped->joined.screen().dieButton.enabled);
        ASSERT_TRUE(Until([&] { return !other.notices.empty(); }));
        EXPECT_EQ(other.notices, std::vector<std::string>{kDropped});
        host.server.PassTime(kSeatKeptMs / 2);
        dropped = std::make_unique<Player>(proxy.Invitation(host.room.code()), 0);
        ASSERT_TRUE(Until([&] { return dropped->joined.seat() || !dropped->lost.empty(); }));
        EXPECT_EQ(dropped->joined.seat(), 0) << dropped->lost;
        ASSERT_TRUE(Until([&] { return other.notices.size() == 2; }));
        EXPECT_EQ(other.notices.back(), "プレーヤー1さんが戻りました。");
        ASSERT_TRUE(Play(host, {dropped.get(), &other}));
        EXPECT_EQ(host.logText.str(), expected);
    }
}

// A player who stays away longer than the seat is kept: the computer plays
// the seat to the end, everyone is told, and the seat is no one's to take.
TEST(Faults, APlayerWhoStaysAwayIsPlayedByTheComputerToTheEnd) {
    Host host(kSeed);
    FaultProxy proxy(host.server.port());
    Player dropped(proxy.Invitation(host.room.code()), 0);
    Player other(host.Invitation(), 1);
    ASSERT_TRUE(Until([&] { return host.room.game().Playing(); }));
    int asked = 0;
    ASSERT_TRUE(Play(host, {&dropped, &other}, [&](int seat) { return seat == 0 && ++asked == 2; }));
    proxy.Cut();
    ASSERT_TRUE(Until([&] { return other.notices.size() == 1; }));
    EXPECT_EQ(dropped.lost, "ホストとの接続が切れました。");
    host.server.PassTime(kSeatKeptMs - 1);
    EXPECT_FALSE(host.room.game().state().IsCom[0]);
    host.server.PassTime(1);
    ASSERT_TRUE(Until([&] { return other.notices.size() == 2; }));
    EXPECT_EQ(other.notices.back(), "プレーヤー1さんが戻らないので、以後はCOMが打ちます。");
    EXPECT_TRUE(host.room.game().state().IsCom[0]);
    Player late(proxy.Invitation(host.room.code()), 0);
    ASSERT_TRUE(Until([&] { return !late.lost.empty(); }));
    EXPECT_EQ(late.lost, "その席には座れません。");
    ASSERT_TRUE(Play(host, {nullptr, &other}));
    EXPECT_NE(host.room.game().screen().messageLine.text.find("さんの優勝です!!"), std::string::npos);
    EXPECT_EQ(other.joined.hostScreen().panels[0].caption.text.rfind("COM ", 0), 0u);
}

// Half a second each way, for both players: every window is late, and true
// to the host once its messages come.
TEST(Faults, HalfASecondEachWayKeepsEveryWindowTrueToTheHost) {
    const std::string expected = LogWithoutFaults();
    Host host(kSeed);
    FaultProxy proxy(host.server.port());
    proxy.Delay(500);
    Player first(proxy.Invitation(host.room.code()), 0), second(proxy.Invitation(host.room.code()), 1);
    ASSERT_TRUE(Until([&] { return host.room.game().Playing(); }));
    ASSERT_TRUE(Play(host, {&first, &second}));
    EXPECT_EQ(host.logText.str(), expected);
    EXPECT_TRUE(first.joined.linked());
    EXPECT_TRUE(second.joined.linked());
}

// Peers that are no game's windows: each is cut off, and the game, its
// players and their links go on as before. A peer that never finishes its
// handshake waits out the time to join, here half a second.
TEST(Faults, JunkPeersAreCutOffAndNothingElseChanges) {
    PeerLimits limits = kLimits;
    limits.joinMs = 500;
    Host host(kSeed, limits);
    FaultProxy proxy(host.server.port());
    Player first(host.Invitation(), 0), second(host.Invitation(), 1);
    ASSERT_TRUE(Until([&] { return host.room.game().Playing(); }));
    const Screen before = host.room.game().screen();
    std::string random(64 * 1024, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>(SplitMix64(i) & 0xff);
    const QByteArray junk = QByteArray::fromStdString(random);
    struct Case {
        const char* what;
        bool handshake;  // the bytes follow a WebSocket handshake the host answered
        QByteArray bytes;
    };
    const Case cases[] = {
        {"random bytes", false, junk},
        {"a flood of one line", false, QByteArray("GET / HTTP/1.1\r\n") + QByteArray(4 * 1024 * 1024, 'a')},
        {"random bytes after the handshake", true, junk},
        // A masked text frame that says it holds 2^40 bytes.
        {"a frame longer than the host reads", true,
         QByteArray("\x81\xff\x00\x00\x01\x00\x00\x00\x00\x00\x01\x02\x03\x04", 14) + QByteArray(4096, 'a')},
        {"a frame of the wrong type", true, QByteArray("\x83\x80\x01\x02\x03\x04", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTcpSocket peer;
        bool closed = false;
        QObject::connect(&peer, &QTcpSocket::disconnected, [&closed] { closed = true; });
        peer.connectToHost(QHostAddress::LocalHost, proxy.port());
        ASSERT_TRUE(Until([&] { return peer.state() == QAbstractSocket::ConnectedState; }));
        if (c.handshake) {
            peer.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
            ASSERT_TRUE(Until([&] { return peer.bytesAvailable() > 0 || closed; }));
            ASSERT_TRUE(peer.readAll().startsWith("HTTP/1.1 101"));
        }
        peer.write(c.bytes);
        ASSERT_TRUE(Until([&] { return closed; })) << "the host kept a junk peer";
        EXPECT_EQ(host.room.game().screen(), before);
        EXPECT_TRUE(first.joined.linked());
        EXPECT_TRUE(second.joined.linked());
        EXPECT_TRUE(Until([&] { return host.server.peers() == 2; }));
    }
    EXPECT_TRUE(first.notices.empty());
    ASSERT_TRUE(Play(host, {&first, &second}));
}

}  // namespace
}  // namespace masu::net
