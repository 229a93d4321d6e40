// A whole game of a host and two joined windows, each window a process of
// its own (the game's window, offscreen) on real loopback sockets. The host
// runs here, tick by tick, from a seed. At every turn and before every
// press each window mirrors exactly the host's screen, only the window of
// the player whose turn it is has its die button enabled, and a click on
// the other window's die button changes nothing.
#include "net/HostServer.h"
#include "net/RoomCode.h"

#include <QProcess>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include "tests/net/Until.h"

#include <memory>
#include <sstream>

namespace masu::net {
namespace {

// A joined window's process and the lines it answers with.
class Window {
public:
    Window(const QString& invitation, int seat) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(MASU_JOINED_WINDOW), {invitation, QString::number(seat)});
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~Window() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10'000)) process_.kill();
        process_.waitForFinished();
    }

    // The answer to `command`; what the window says on its own is kept.
    std::string Ask(const char* command) {
        process_.write(QByteArray(command) + '\n');
        for (;;) {
            if (!Until([this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; })) return {};
            const std::string line = QString::fromUtf8(process_.readLine()).trimmed().toStdString();
            if (line.rfind("lost ", 0) != 0) return line;
            lost_ = line.substr(5);
        }
    }
    // What the window told its player when the link ended, once it has.
    std::string Lost() {
        Until([this] {
            while (process_.canReadLine()) {
                const std::string line = QString::fromUtf8(process_.readLine()).trimmed().toStdString();
                if (line.rfind("lost ", 0) == 0) lost_ = line.substr(5);
            }
            return !lost_.empty() || process_.state() == QProcess::NotRunning;
        });
        return lost_;
    }
    bool Running() const { return process_.state() == QProcess::Running; }
    void Press() { EXPECT_EQ(Ask("press"), "pressed"); }

    // What the window mirrors once it has every screen the host sent.
    struct Mirror {
        Screen screen;
        int player = -1;
        bool buttonEnabled = false;
        std::size_t sounds = 0;
    };
    std::optional<Mirror> Caught(std::int64_t seq) {
        for (int attempt = 0; attempt < 100'000; ++attempt) {
            const std::string line = Ask("screen");
            std::istringstream words(line);
            std::int64_t seen = -1;
            Mirror mirror;
            words >> seen >> mirror.sounds >> mirror.buttonEnabled;
            if (!words || seen > seq) {
                ADD_FAILURE() << "the window answered: " << line;
                return std::nullopt;
            }
            if (seen < seq) continue;  // screens still on their way
            std::string message;
            std::getline(words >> std::ws, message);
            const Read read = ReadHostMessage(QByteArray::fromStdString(message), Screen{});
            if (!read.message) {
                ADD_FAILURE() << read.error;
                return std::nullopt;
            }
            mirror.screen = read.message->screen;
            mirror.player = read.message->player;
            return mirror;
        }
        return std::nullopt;
    }

private:
    QProcess process_;
    std::string lost_;
};

TEST(WholeGame, TwoJoinedWindowsMirrorTheHostAndPressOnlyForTheirSeats) {
    SeededRandom random(11);
    HostSetup setup;
    setup.players = 3;
    setup.com = {false, true, false, false};
    setup.squares = kShortestTrack;
    setup.speed = SpeedMenu::Fast;
    Room room(NewRoomCode(), setup, random);
    // Game time runs faster than the clock here: no press is a flood.
    HostServer server(room, PeerLimits{1e9, 1e9});
    server.TickByHand();
    ASSERT_EQ(server.Listen(QHostAddress::LocalHost, 0), "");
    const QString invitation = server.Invitation(QStringLiteral("127.0.0.1"));

    std::array<std::unique_ptr<Window>, kMaxPlayers> windows;
    windows[0] = std::make_unique<Window>(invitation, 0);
    windows[2] = std::make_unique<Window>(invitation, 2);
    ASSERT_TRUE(Until([&room] { return room.game().Playing(); })) << "the windows did not join";

    // Every window has the host's screen, and only the window whose turn it
    // is may press.
    const auto checkMirrors = [&] {
        for (int seat : {0, 2}) {
            const std::optional<Window::Mirror> mirror = windows[seat]->Caught(room.seq());
            ASSERT_TRUE(mirror) << "seat " << seat;
            ASSERT_EQ(mirror->screen, room.game().screen()) << "seat " << seat << " at turn " << room.game().state().TurnNumber;
            ASSERT_EQ(mirror->player, room.Player());
            const bool mine = room.Player() == seat && room.game().screen().dieButton.enabled;
            ASSERT_EQ(mirror->buttonEnabled, mine) << "seat " << seat;
        }
    };
    int turns = 0, presses = 0;
    int lastTurn = -1, lastPlayer = -1;
    for (int step = 0; step < 200'000 && !room.Over(); ++step) {
        const GameState& state = room.game().state();
        const bool newTurn = state.TurnNumber != lastTurn || state.CurrentPlayer != lastPlayer;
        const bool waits = room.game().screen().dieButton.enabled;
        if (newTurn || waits) {
            ASSERT_NO_FATAL_FAILURE(checkMirrors());
            turns += newTurn ? 1 : 0;
            lastTurn = state.TurnNumber;
            lastPlayer = state.CurrentPlayer;
        }
        if (!waits) {
            server.RunTick();
            continue;
        }
        const int player = state.CurrentPlayer;
        const int other = player == 0 ? 2 : 0;
        const std::int64_t seq = room.seq();
        const Screen before = room.game().screen();
        windows[other]->Press();
        // The other window's screen after its click shows the host has had
        // time to read anything it could have sent.
        ASSERT_TRUE(windows[other]->Caught(seq));
        QCoreApplication::processEvents();
        ASSERT_EQ(room.game().screen(), before) << "seat " << other << " pressed for seat " << player;
        windows[player]->Press();
        ASSERT_TRUE(Until([&] { return room.game().screen() != before; })) << "seat " << player << "'s press was lost";
        ++presses;
    }
    ASSERT_TRUE(room.Over());
    ASSERT_NO_FATAL_FAILURE(checkMirrors());
    EXPECT_NE(room.game().screen().messageLine.text.find("さんの優勝です!!"), std::string::npos);
    EXPECT_GT(turns, 3);
    EXPECT_GT(presses, 3);
}

// The host goes away mid-game: the window says so, shows it on its message
// line and stays open, its die button disabled.
TEST(WholeGame, AWindowWhoseHostIsLostSaysSoAndStaysOpen) {
    SeededRandom random(11);
    auto room = std::make_unique<Room>(NewRoomCode(), HostSetup{}, random);
    auto server = std::make_unique<HostServer>(*room);
    server->TickByHand();
    ASSERT_EQ(server->Listen(QHostAddress::LocalHost, 0), "");
    Window window(server->Invitation(QStringLiteral("127.0.0.1")), 0);
    Window other(server->Invitation(QStringLiteral("127.0.0.1")), 1);
    ASSERT_TRUE(Until([&room] { return room->game().Playing(); }));
    ASSERT_TRUE(window.Caught(room->seq())) << "the window has its seat and the board";
    server.reset();
    room.reset();
    EXPECT_EQ(window.Lost(), "ホストとの接続が切れました。");
    const std::string line = window.Ask("screen");
    EXPECT_NE(line.find(" 0 0 "), std::string::npos) << "no sound, and the die button disabled: " << line;
    EXPECT_TRUE(window.Running());
}

// A host of another version of the messages: the window names both versions.
TEST(WholeGame, AWindowToldOfAnotherVersionNamesBoth) {
    QWebSocketServer host(QStringLiteral("other"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&host, &QWebSocketServer::newConnection, [&host] {
        QWebSocket* peer = host.nextPendingConnection();
        peer->setParent(&host);
        QObject::connect(peer, &QWebSocket::textMessageReceived, peer, [peer] {
            peer->sendTextMessage(QStringLiteral(R"({"version":2,"type":"welcome","seat":0,"colour":"red"})"));
        });
    });
    Window window(QStringLiteral("ws://127.0.0.1:%1/abc").arg(host.serverPort()), 0);
    EXPECT_EQ(window.Lost(), "ホストとこのウィンドウで通信の版が違います(ホスト: 2、このウィンドウ: 1)。");
    EXPECT_TRUE(window.Running());
}

}  // namespace
}  // namespace masu::net
