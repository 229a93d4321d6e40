/*
 * Carries players' messages to the rooms and the rooms' changes back. Accept makes a Peer for each
 * socket, Receive meters and reads its messages, and Join binds it to a room and seat, after which
 * its presses go to Room::Press. Whatever changes a room must be followed by Broadcast, which
 * sends the changes, sets the timers to suit the room's state and checks whether all is finished.
 * A peer leaves peers_ through Drop, whether it was refused or went by itself.
 */
#include "net/HostServer.h"

#include "net/RoomCode.h"

#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

namespace masu::net {
namespace {

// How often the clock of the seats kept for dropped players is read.
constexpr int kKeepClockMs = 1000;

}  // namespace

// Held by unique_ptr because the ticker's handler and the joined peers keep its address, which
// must not move when rooms_ grows.
struct HostServer::Served {
    Room* room;
    int index;
    QTimer ticker;
};

// Also held by pointer, so a Peer& stays good while peers_ grows. It ends when Drop erases the
// peer; seat has a meaning only while served is set.
struct HostServer::Peer {
    QWebSocket* socket;
    Served* served = nullptr;  // once joined: its room
    int seat = -1;             // and its seat there
    double allowance;          // messages it may still send at once
    QElapsedTimer sinceRefill;
};

HostServer::HostServer(Room& room, PeerLimits limits, QObject* parent)
    : HostServer(std::vector<Room*>{&room}, limits, parent) {}

HostServer::HostServer(const std::vector<Room*>& rooms, PeerLimits limits, QObject* parent)
    : QObject(parent),
      limits_(limits),
      server_(new QWebSocketServer(QStringLiteral("masumeguri"), QWebSocketServer::NonSecureMode, this)) {
    connect(server_, &QWebSocketServer::newConnection, this, &HostServer::Accept);
    // The handshake has joinMs to itself; Accept starts a second wait of the same length for the
    // join.
    server_->setHandshakeTimeout(limits_.joinMs);
    for (Room* room : rooms) {
        auto served = std::make_unique<Served>();
        served->room = room;
        served->index = static_cast<int>(rooms_.size());
        served->ticker.setTimerType(Qt::PreciseTimer);
        connect(&served->ticker, &QTimer::timeout, this, [this, s = served.get()] {
            s->room->Tick();
            Broadcast(*s);
        });
        rooms_.push_back(std::move(served));
    }
    // The time really elapsed is passed on, not the timer's nominal interval, so a late timeout
    // loses none of it.
    connect(&keepClock_, &QTimer::timeout, this, [this] { PassTime(static_cast<int>(sinceKept_.restart())); });
}

HostServer::~HostServer() {
    // The sockets are children of this object and are deleted after peers_ has gone; still
    // connected, they could call Drop on destroyed members.
    for (const auto& peer : peers_) peer->socket->disconnect(this);
}

std::string HostServer::Listen(const QHostAddress& address, quint16 port) {
    if (!server_->listen(address, port))
        return "cannot listen on " + address.toString().toStdString() + " port " + std::to_string(port) + ": " +
               server_->errorString().toStdString();
    return {};
}

quint16 HostServer::port() const { return server_->serverPort(); }

// The port is the one actually bound, so this needs a successful Listen first. An index outside
// rooms_ throws from at().
QString HostServer::Invitation(const QString& host, int room) const {
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;  // an IPv6 address
    const std::string& code = rooms_.at(static_cast<std::size_t>(room))->room->code();
    return QStringLiteral("ws://%1:%2/%3").arg(shown).arg(port()).arg(QString::fromStdString(code));
}

void HostServer::Accept() {
    while (QWebSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        socket->setMaxAllowedIncomingMessageSize(kLongestClientMessage);
        socket->setMaxAllowedIncomingFrameSize(kLongestClientMessage);
        auto peer = std::make_unique<Peer>(Peer{socket, nullptr, -1, limits_.burst, {}});
        peer->sinceRefill.start();
        Peer& added = *peer;
        peers_.push_back(std::move(peer));
        // The handlers capture the socket and look the peer up each time, since the Peer may be
        // erased before a signal arrives; then nothing happens.
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
            if (Peer* p = Find(socket)) Receive(*p, text);
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
            if (Peer* p = Find(socket)) Refuse(*p, Refusal::Malformed, "the game's messages are text");
        });
        // A peer gone, or one whose frames broke the rules, which Qt closes:
        // its connection ends here, without waiting for its answer.
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { Drop(socket); });
        connect(socket, &QWebSocket::aboutToClose, this, [this, socket] { Drop(socket); });
        // The newcomer is already counted, so with a limit of 32 the 33rd is refused. Refuse
        // destroys `added`, hence the continue.
        if (static_cast<int>(peers_.size()) > limits_.mostPeers) {
            Refuse(added, Refusal::Full, "the host has too many peers");
            continue;
        }
        // The socket is the timer's context object, so the timeout is cancelled when the socket is
        // deleted.
        QTimer::singleShot(limits_.joinMs, socket, [this, socket] {
            if (Peer* p = Find(socket); p && !p->served) Refuse(*p, Refusal::Malformed, "no join in time");
        });
    }
}

HostServer::Peer* HostServer::Find(QWebSocket* socket) {
    for (const auto& peer : peers_)
        if (peer->socket == socket) return peer.get();
    return nullptr;
}

void HostServer::Receive(Peer& peer, const QString& text) {
    // The allowance refills with time, up to the burst.
    peer.allowance = std::min(limits_.burst, peer.allowance + peer.sinceRefill.restart() * limits_.perSecond / 1000.0);
    if (--peer.allowance < 0) return Refuse(peer, Refusal::Flood, "too many messages too fast");
    const Read read = ReadClientMessage(text.toUtf8());
    // Tested before the missing message, so that a peer of another version hears that reason and
    // not that it is malformed.
    if (read.version) return Refuse(peer, Refusal::Version, read.error);
    if (!read.message) return Refuse(peer, Refusal::Malformed, read.error);
    if (read.message->kind == Message::Kind::Join) return Join(peer, *read.message);
    if (!peer.served) return Refuse(peer, Refusal::Malformed, "a press before the join");
    peer.served->room->Press(peer.seat, read.message->face);  // a press out of turn changes nothing
    Broadcast(*peer.served);
}

void HostServer::Join(Peer& peer, const Message& join) {
    if (peer.served) return Refuse(peer, Refusal::Malformed, "this peer has joined already");
    // Every room's code is compared, so the time tells nothing of which one matched.
    Served* found = nullptr;
    for (const auto& served : rooms_)
        if (SameCode(served->room->code(), join.room)) found = served.get();
    if (!found) return Refuse(peer, Refusal::Room, "no room has that code");
    Room& room = *found->room;
    const std::optional<int> seat = room.TakeSeat(join.seat);
    if (!seat) return Refuse(peer, Refusal::Seat, "that seat is taken, the computer's or not in the game");
    // Bound only after the seat is granted: a refused peer has no `served`, so Drop frees no seat
    // for it.
    peer.served = found;
    peer.seat = *seat;
    // The seat and the whole screen go out before the Broadcast below, which sends only changes
    // and now reaches this peer too.
    peer.socket->sendTextMessage(QString::fromUtf8(WelcomeMessage(*seat)));
    peer.socket->sendTextMessage(QString::fromUtf8(room.WholeScreen()));
    room.StartWhenSeated();
    Broadcast(*found);
}

// The peer no longer exists when this returns, so callers must not touch it afterwards. The socket
// is copied first because close() can already run Drop through aboutToClose; the second Drop then
// finds nothing.
void HostServer::Refuse(Peer& peer, Refusal refusal, const std::string& text) {
    QWebSocket* socket = peer.socket;
    socket->sendTextMessage(QString::fromUtf8(ErrorMessage(refusal, text)));
    socket->flush();
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QString::fromStdString(text));
    Drop(socket);
}

// May be called repeatedly for one socket. The peer is erased before the broadcast so that nothing
// is sent to it, and the socket is deleted later because this can run inside one of its own
// signals.
void HostServer::Drop(QWebSocket* socket) {
    const auto found = std::find_if(peers_.begin(), peers_.end(), [socket](const auto& p) { return p->socket == socket; });
    if (found == peers_.end()) return;
    Served* served = (*found)->served;
    if (served) served->room->FreeSeat((*found)->seat);
    peers_.erase(found);
    socket->disconnect(this);
    socket->deleteLater();
    if (served) return Broadcast(*served);
    CheckFinished();
}

void HostServer::RunTick() {
    for (const auto& served : rooms_) {
        served->room->Tick();
        Broadcast(*served);
    }
}

void HostServer::Broadcast() {
    for (const auto& served : rooms_) Broadcast(*served);
}

void HostServer::PassTime(int ms) {
    for (const auto& served : rooms_) {
        // Rooms that keep no seat are passed over, though the clock is shared by all rooms.
        if (!served->room->Keeps()) continue;
        served->room->PassTime(ms);
        Broadcast(*served);
    }
}

// The delta and notices are taken from the room, so each goes out once. Sent and Told are emitted
// even when no peer has joined, which lets the host's own window follow along.
void HostServer::Broadcast(Served& served) {
    Room& room = *served.room;
    const auto send = [this, &served](const QByteArray& message) {
        const QString text = QString::fromUtf8(message);
        for (const auto& peer : peers_)
            if (peer->served == &served) peer->socket->sendTextMessage(text);
    };
    if (const std::optional<QByteArray> delta = room.TakeDelta()) {
        send(*delta);
        Q_EMIT Sent(*delta);
    }
    for (const std::string& notice : room.TakeNotices()) {
        send(NoticeMessage(notice));
        Q_EMIT Told(served.index, QString::fromStdString(notice));
    }
    if (room.TickIsIdle() || !ownClock_) {
        // A running ticker is left alone unless the interval changed: with 100 ms ticks, a restart
        // at presses 50 ms apart would keep putting the tick off.
        served.ticker.stop();
    } else if (!served.ticker.isActive() || served.ticker.interval() != room.interval()) {
        served.ticker.start(room.interval());
    }
    const bool keeps = ownClock_ && std::any_of(rooms_.begin(), rooms_.end(), [](const auto& s) { return s->room->Keeps(); });
    if (!keeps) {
        keepClock_.stop();
    } else if (!keepClock_.isActive()) {
        // Restarted with the timer, so the time when no seat was kept is not counted.
        sinceKept_.start();
        keepClock_.start(kKeepClockMs);
    }
    CheckFinished();
}

// Peers that have not joined do not hold this back. It runs after every broadcast, so Finished can
// be emitted more than once.
void HostServer::CheckFinished() {
    const bool over = std::all_of(rooms_.begin(), rooms_.end(), [](const auto& s) { return s->room->Over(); });
    if (over && std::none_of(peers_.begin(), peers_.end(), [](const auto& p) { return p->served != nullptr; }))
        Q_EMIT Finished();
}

}  // namespace masu::net
