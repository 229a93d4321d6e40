// The host's server on loopback, with real WebSocket peers: a join with the
// room code binds a peer to a seat, and a peer that sends anything bad is
// told why and disconnected while the room and the other peers go on.
#include "net/HostServer.h"

#include "net/Joined.h"
#include "net/RoomCode.h"

#include <QCoreApplication>
#include <QWebSocket>

#include <gtest/gtest.h>

#include "tests/net/Until.h"

#include <functional>

namespace masu::net {
namespace {

// A peer as another client would be: it sends what a test says and keeps
// what it is sent.
struct Peer {
    QWebSocket socket;
    std::vector<QByteArray> received;
    bool closed = false;

    explicit Peer(quint16 port) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { received.push_back(text.toUtf8()); });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
        EXPECT_TRUE(Until([this] { return socket.state() == QAbstractSocket::ConnectedState; }));
    }
    void Send(const QByteArray& text) { socket.sendTextMessage(QString::fromUtf8(text)); }
    // The first message of the kind, read over an empty screen.
    std::optional<Message> First(Message::Kind kind) const {
        for (const QByteArray& text : received)
            if (const Read read = ReadHostMessage(text, Screen{}); read.message && read.message->kind == kind)
                return read.message;
        return std::nullopt;
    }
    bool RefusedWith(Refusal refusal) {
        if (!Until([this] { return closed; })) return false;
        const std::optional<Message> error = First(Message::Kind::Error);
        return error && error->refusal == refusal;
    }
};

struct Hosted {
    SeededRandom random{3};
    Room room;
    HostServer server;
    explicit Hosted(HostSetup setup = {}) : room(NewRoomCode(), setup, random), server(room) {
        server.TickByHand();
        EXPECT_EQ(server.Listen(QHostAddress::LocalHost, 0), "");
    }
    std::unique_ptr<Peer> Join(std::optional<int> seat) {
        auto peer = std::make_unique<Peer>(server.port());
        peer->Send(JoinMessage(room.code(), seat));
        EXPECT_TRUE(Until([&peer] { return peer->First(Message::Kind::Screen).has_value() || peer->closed; }));
        return peer;
    }
};

TEST(Server, AJoinWithTheCodeGetsItsSeatAndTheWholeScreen) {
    Hosted hosted;
    const auto first = hosted.Join(1);
    ASSERT_TRUE(first->First(Message::Kind::Welcome));
    EXPECT_EQ(first->First(Message::Kind::Welcome)->seat, 1);
    EXPECT_EQ(first->First(Message::Kind::Screen)->screen, hosted.room.game().screen());
    EXPECT_FALSE(hosted.room.game().Playing()) << "seat 0 is still free";
    const auto second = hosted.Join(std::nullopt);
    EXPECT_EQ(second->First(Message::Kind::Welcome)->seat, 0);
    EXPECT_TRUE(hosted.room.game().Playing());
    // Both mirror the started game.
    ASSERT_TRUE(Until([&] { return first->received.size() >= 3; }));
    Screen mirrored = first->First(Message::Kind::Screen)->screen;
    for (std::size_t i = 2; i < first->received.size(); ++i) {
        const Read read = ReadHostMessage(first->received[i], mirrored);
        ASSERT_TRUE(read.message) << read.error;
        mirrored = read.message->screen;
    }
    EXPECT_EQ(mirrored, hosted.room.game().screen());
}

// Each bad peer is refused with its reason; the joined player, the game
// and the seats go on as before.
TEST(Server, BadPeersAreDisconnectedAndNothingElseChanges) {
    HostSetup setup;
    setup.players = 3;  // a seat left free: the game waits, whatever the bad peers take
    Hosted hosted(setup);
    const auto player = hosted.Join(0);
    const Screen before = hosted.room.game().screen();
    struct Case {
        const char* what;
        std::function<void(Peer&, const std::string& code)> send;
        std::optional<Refusal> refusal;  // none: Qt closes the link before any message is read
    };
    const std::vector<Case> cases{
        {"a wrong room code", [](Peer& p, const std::string& code) {
             std::string wrong = code;
             wrong.back() = wrong.back() == '0' ? '1' : '0';
             p.Send(JoinMessage(wrong, 1));
         }, Refusal::Room},
        {"a taken seat", [](Peer& p, const std::string& code) { p.Send(JoinMessage(code, 0)); }, Refusal::Seat},
        {"a press before the join", [](Peer& p, const std::string&) { p.Send(PressMessage(ButtonFace::Roll)); },
         Refusal::Malformed},
        {"not JSON", [](Peer& p, const std::string&) { p.Send("{\"version\":1,"); }, Refusal::Malformed},
        {"another version", [](Peer& p, const std::string&) { p.Send(R"({"version":9,"type":"join"})"); },
         Refusal::Version},
        {"a binary message", [](Peer& p, const std::string&) { p.socket.sendBinaryMessage("\x01\x02"); },
         Refusal::Malformed},
        {"an oversized message", [](Peer& p, const std::string& code) {
             p.Send(JoinMessage(code + std::string(2 * kLongestClientMessage, 'a'), 1));
         }, std::nullopt},
        {"a flood", [](Peer& p, const std::string& code) {
             p.Send(JoinMessage(code, 1));
             for (int i = 0; i < 200; ++i) p.Send(PressMessage(ButtonFace::Stop));
         }, Refusal::Flood},
        {"a second join", [](Peer& p, const std::string& code) {
             p.Send(JoinMessage(code, 1));
             p.Send(JoinMessage(code, 1));
         }, Refusal::Malformed},
    };
    for (const Case& c : cases) {
        Peer bad(hosted.server.port());
        c.send(bad, hosted.room.code());
        if (c.refusal) {
            EXPECT_TRUE(bad.RefusedWith(*c.refusal)) << c.what;
        } else {
            EXPECT_TRUE(Until([&bad] { return bad.closed; })) << c.what;
        }
        EXPECT_TRUE(Until([&hosted] { return hosted.server.peers() == 1; })) << c.what;
        EXPECT_FALSE(player->closed) << c.what;
        EXPECT_FALSE(hosted.room.game().Playing()) << c.what;
        EXPECT_EQ(hosted.room.game().screen(), before) << c.what;
    }
    // Seat 1, which some bad peers held for a moment, is free to take again.
    const auto second = hosted.Join(1);
    EXPECT_EQ(second->First(Message::Kind::Welcome)->seat, 1);
}

TEST(Server, APeerPressesOnlyForItsOwnSeat) {
    HostSetup setup;
    setup.squares = kShortestTrack;
    Hosted hosted(setup);
    auto seat0 = hosted.Join(0);
    auto seat1 = hosted.Join(1);
    ASSERT_TRUE(hosted.room.game().Playing());
    ASSERT_EQ(hosted.room.game().state().CurrentPlayer, 0);
    ASSERT_TRUE(hosted.room.game().screen().dieButton.enabled);
    const Screen before = hosted.room.game().screen();
    seat1->Send(PressMessage(ButtonFace::Roll));
    // A press of seat 0 after it shows that the host has read seat 1's.
    seat0->Send(PressMessage(ButtonFace::Stop));  // the wrong face: refused too
    seat0->Send(PressMessage(ButtonFace::Roll));
    ASSERT_TRUE(Until([&] { return hosted.room.game().state().Rolling; }));
    EXPECT_EQ(hosted.room.game().state().CurrentPlayer, 0);
    EXPECT_EQ(hosted.room.game().screen().dieButton.face, ButtonFace::Stop);
    EXPECT_FALSE(seat1->closed) << "a press out of turn is no fault";
    EXPECT_NE(hosted.room.game().screen(), before);
}

// A held key presses the window's die button again and again before the
// host answers: the window sends one press a screen, so a host that lets a
// peer send only the join and one press keeps it.
TEST(Server, AJoinedWindowSendsOnePressAScreen) {
    SeededRandom random(3);
    Room room(NewRoomCode(), HostSetup{}, random);
    HostServer server(room, PeerLimits{3, 0});
    server.TickByHand();
    ASSERT_EQ(server.Listen(QHostAddress::LocalHost, 0), "");
    Silence silence;
    Joined joined(silence, OwnTexts());
    joined.Open(*ReadInvitation(server.Invitation(QStringLiteral("127.0.0.1"))), 0);
    Peer other(server.port());
    other.Send(JoinMessage(room.code(), 1));
    ASSERT_TRUE(Until([&] { return room.game().Playing() && joined.seq() == room.seq(); }));
    ASSERT_TRUE(joined.screen().dieButton.enabled);
    const std::int64_t seq = joined.seq();
    for (int i = 0; i < 5; ++i) joined.PressDieButton();
    ASSERT_TRUE(Until([&] { return joined.seq() > seq; }));
    EXPECT_TRUE(room.game().state().Rolling);
    joined.PressDieButton();  // the stop, on the new screen: the third message
    ASSERT_TRUE(Until([&] { return !room.game().state().Rolling || !joined.linked(); }));
    EXPECT_TRUE(joined.linked());
    EXPECT_EQ(server.peers(), 2);
}

// Two rooms on one server: each peer joins the room of its code, sees only
// that room's screens and presses only there.
TEST(Server, RoomsOfOneHostKeepApart) {
    SeededRandom random(3);
    Room first(NewRoomCode(), HostSetup{}, random), second(NewRoomCode(), HostSetup{}, random);
    HostServer server(std::vector<Room*>{&first, &second});
    server.TickByHand();
    ASSERT_EQ(server.Listen(QHostAddress::LocalHost, 0), "");
    EXPECT_TRUE(server.Invitation(QStringLiteral("h"), 1).endsWith(QString::fromStdString(second.code())));
    const auto join = [&server](const Room& room, int seat) {
        auto peer = std::make_unique<Peer>(server.port());
        peer->Send(JoinMessage(room.code(), seat));
        EXPECT_TRUE(Until([&peer] { return peer->First(Message::Kind::Screen).has_value(); }));
        return peer;
    };
    const auto a0 = join(first, 0), a1 = join(first, 1);
    const auto b0 = join(second, 0);
    ASSERT_TRUE(first.game().Playing());
    EXPECT_FALSE(second.game().Playing()) << "a seat of the second room is still free";
    // The first room's turn is seat 0's: its player rolls there alone.
    const std::size_t heard = b0->received.size();
    const Screen waiting = second.game().screen();
    b0->Send(PressMessage(ButtonFace::Roll));
    a0->Send(PressMessage(ButtonFace::Roll));
    ASSERT_TRUE(Until([&] { return first.game().state().Rolling; }));
    ASSERT_TRUE(Until([&] { return a1->received.size() >= 4; })) << "the first room's players see the roll";
    QCoreApplication::processEvents();
    EXPECT_EQ(second.game().screen(), waiting);
    EXPECT_EQ(b0->received.size(), heard) << "the second room hears nothing of the first";
    const auto b1 = join(second, 1);
    EXPECT_TRUE(second.game().Playing());
    EXPECT_FALSE(second.game().state().Rolling);
}

TEST(RoomCode, IsLongRandomAndComparedWhole) {
    const std::string code = NewRoomCode();
    EXPECT_EQ(code.size(), 32u);
    EXPECT_EQ(code.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(code, NewRoomCode());
    EXPECT_TRUE(SameCode(code, code));
    EXPECT_FALSE(SameCode(code, code.substr(0, 31)));
    EXPECT_FALSE(SameCode(code, code + "0"));
    EXPECT_FALSE(SameCode(code, ""));
    std::string other = code;
    other[0] = other[0] == 'a' ? 'b' : 'a';
    EXPECT_FALSE(SameCode(code, other));
}

}  // namespace
}  // namespace masu::net
