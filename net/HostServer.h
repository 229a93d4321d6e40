// The host's server: rooms served over WebSocket. Each peer must join a
// room with its code and is then bound to one seat of that room for as
// long as it stays; it can only press that seat's die button, and hears
// only its own room. A peer that sends anything malformed, oversized or out
// of turn, too much too fast, or does not join in time, is told why and
// disconnected; nothing else changes.
#pragma once

#include "net/Room.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QWebSocket;
class QWebSocketServer;

namespace masu::net {

// How much a peer may send: a burst of kBurst messages, then kPerSecond
// a second; and how long it has to join (its WebSocket handshake as well).
struct PeerLimits {
    double burst = 20;
    double perSecond = 10;
    int joinMs = 10'000;
    int mostPeers = 32;
};

class HostServer : public QObject {
    Q_OBJECT
public:
    // The rooms must outlive the server.
    explicit HostServer(Room& room, PeerLimits limits = {}, QObject* parent = nullptr);
    explicit HostServer(const std::vector<Room*>& rooms, PeerLimits limits = {}, QObject* parent = nullptr);
    ~HostServer() override;

    // Listens on `address` and `port` (0: any free port). An error message,
    // or empty when listening.
    std::string Listen(const QHostAddress& address, quint16 port);
    quint16 port() const;
    // "ws://HOST:PORT/CODE": what a player passes on to the others, for the
    // room of that index.
    QString Invitation(const QString& host, int room = 0) const;
    int peers() const { return static_cast<int>(peers_.size()); }

    // One tick of every room, sent. The server runs them on a timer of each
    // room's interval while its game moves, and counts the time seats are
    // kept for dropped players on the clock, unless told that its caller
    // runs every tick and passes all time by hand, as tests do.
    void RunTick();
    void PassTime(int ms);
    void TickByHand() { ownClock_ = false; }
    // Sends what changed of the room to every joined peer and keeps the
    // room's clock going: after anything done to the room from outside the
    // server, as by the players at the host's own window.
    void Broadcast();

Q_SIGNALS:
    // Every room's game is over and every joined window has gone.
    void Finished();
    // The room's screen changed: `delta` is what went to every joined window.
    void Sent(const QByteArray& delta);
    // What the players of room `room` are told, as their windows show it.
    void Told(int room, const QString& notice);

private:
    struct Served;
    struct Peer;
    void Accept();
    void Receive(Peer& peer, const QString& text);
    void Join(Peer& peer, const Message& join);
    void Refuse(Peer& peer, Refusal refusal, const std::string& text);
    void Drop(QWebSocket* socket);
    Peer* Find(QWebSocket* socket);
    // Sends what changed in the room to its joined peers and keeps its clocks going.
    void Broadcast(Served& served);
    void CheckFinished();

    std::vector<std::unique_ptr<Served>> rooms_;
    PeerLimits limits_;
    QWebSocketServer* server_;
    std::vector<std::unique_ptr<Peer>> peers_;
    QTimer keepClock_;  // counts the time seats are kept
    QElapsedTimer sinceKept_;
    bool ownClock_ = true;
};

}  // namespace masu::net
