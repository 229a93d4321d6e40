#include "net/HostServer.h"

#include "net/RoomCode.h"

#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

namespace masu::net {

struct HostServer::Peer {
    QWebSocket* socket;
    std::optional<int> seat;  // once joined
    double allowance;         // messages it may still send at once
    QElapsedTimer sinceRefill;
};

HostServer::HostServer(Room& room, PeerLimits limits, QObject* parent)
    : QObject(parent),
      room_(room),
      limits_(limits),
      server_(new QWebSocketServer(QStringLiteral("masumeguri"), QWebSocketServer::NonSecureMode, this)) {
    connect(server_, &QWebSocketServer::newConnection, this, &HostServer::Accept);
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, &HostServer::RunTick);
}

HostServer::~HostServer() {
    for (const auto& peer : peers_) peer->socket->disconnect(this);
}

std::string HostServer::Listen(const QHostAddress& address, quint16 port) {
    if (!server_->listen(address, port))
        return "cannot listen on " + address.toString().toStdString() + " port " + std::to_string(port) + ": " +
               server_->errorString().toStdString();
    return {};
}

quint16 HostServer::port() const { return server_->serverPort(); }

QString HostServer::Invitation(const QString& host) const {
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;  // an IPv6 address
    return QStringLiteral("ws://%1:%2/%3").arg(shown).arg(port()).arg(QString::fromStdString(room_.code()));
}

void HostServer::Accept() {
    while (QWebSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        socket->setMaxAllowedIncomingMessageSize(kLongestClientMessage);
        socket->setMaxAllowedIncomingFrameSize(kLongestClientMessage);
        auto peer = std::make_unique<Peer>(Peer{socket, std::nullopt, limits_.burst, {}});
        peer->sinceRefill.start();
        Peer& added = *peer;
        peers_.push_back(std::move(peer));
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
            if (Peer* p = Find(socket)) Receive(*p, text);
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
            if (Peer* p = Find(socket)) Refuse(*p, Refusal::Malformed, "the game's messages are text");
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { Drop(socket); });
        if (static_cast<int>(peers_.size()) > limits_.mostPeers) {
            Refuse(added, Refusal::Full, "the host has too many peers");
            continue;
        }
        QTimer::singleShot(limits_.joinMs, socket, [this, socket] {
            if (Peer* p = Find(socket); p && !p->seat) Refuse(*p, Refusal::Malformed, "no join in time");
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
    if (read.version) return Refuse(peer, Refusal::Version, read.error);
    if (!read.message) return Refuse(peer, Refusal::Malformed, read.error);
    const Message& message = *read.message;
    if (message.kind == Message::Kind::Join) {
        if (peer.seat) return Refuse(peer, Refusal::Malformed, "this peer has joined already");
        if (!SameCode(room_.code(), message.room)) return Refuse(peer, Refusal::Room, "no room has that code");
        peer.seat = room_.TakeSeat(message.seat);
        if (!peer.seat) return Refuse(peer, Refusal::Seat, "that seat is taken, the computer's or not in the game");
        peer.socket->sendTextMessage(QString::fromUtf8(WelcomeMessage(*peer.seat)));
        peer.socket->sendTextMessage(QString::fromUtf8(room_.WholeScreen()));
        room_.StartWhenSeated();
    } else {
        if (!peer.seat) return Refuse(peer, Refusal::Malformed, "a press before the join");
        room_.Press(*peer.seat, message.face);  // a press out of turn changes nothing
    }
    Broadcast();
}

void HostServer::Refuse(Peer& peer, Refusal refusal, const std::string& text) {
    QWebSocket* socket = peer.socket;
    socket->sendTextMessage(QString::fromUtf8(ErrorMessage(refusal, text)));
    socket->flush();
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QString::fromStdString(text));
    Drop(socket);
}

void HostServer::Drop(QWebSocket* socket) {
    const auto found = std::find_if(peers_.begin(), peers_.end(), [socket](const auto& p) { return p->socket == socket; });
    if (found == peers_.end()) return;
    if ((*found)->seat) room_.FreeSeat(*(*found)->seat);
    peers_.erase(found);
    socket->disconnect(this);
    socket->deleteLater();
    CheckFinished();
}

void HostServer::RunTick() {
    room_.Tick();
    Broadcast();
}

void HostServer::Broadcast() {
    if (const std::optional<QByteArray> delta = room_.TakeDelta()) {
        const QString text = QString::fromUtf8(*delta);
        for (const auto& peer : peers_)
            if (peer->seat) peer->socket->sendTextMessage(text);
        Q_EMIT Sent(*delta);
    }
    if (room_.TickIsIdle() || !ownClock_) {
        ticker_.stop();
    } else if (!ticker_.isActive() || ticker_.interval() != room_.interval()) {
        ticker_.start(room_.interval());
    }
    CheckFinished();
}

void HostServer::CheckFinished() {
    if (room_.Over() && std::none_of(peers_.begin(), peers_.end(), [](const auto& p) { return p->seat.has_value(); }))
        Q_EMIT Finished();
}

}  // namespace masu::net
