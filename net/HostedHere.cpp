/*
 * Lets the host's own window play in a room of the same process without a socket. Send presses
 * directly in room_, and the Broadcast after it returns the change through Sent to Mirrored, which
 * hands it to Take.
 */
#include "net/HostedHere.h"

#include "net/Protocol.h"
#include "net/RoomCode.h"

namespace masu::net {

HostedHere::HostedHere(const HostSetup& setup, const std::array<bool, kMaxPlayers>& here, RandomSource& random,
                       Speaker& speaker, const Texts& texts, QObject* parent)
    : Mirror(speaker, texts, {true, true, false, true, true}, parent),
      here_(here),
      room_(NewRoomCode(), setup, random, texts),
      server_(room_) {
    // Seats played here are taken before Listen, so no joining peer can get them first.
    for (int seat = 0; seat < setup.players; ++seat)
        if (here_[seat] && !setup.com[seat]) room_.TakeSeat(seat);
    connect(&server_, &HostServer::Sent, this, &HostedHere::Mirrored);
    connect(&server_, &HostServer::Told, this, [this](int, const QString& notice) { Q_EMIT Told(notice); });
}

HostedHere::~HostedHere() { server_.disconnect(this); }

std::string HostedHere::Listen(const QHostAddress& address, quint16 port) {
    std::string error = server_.Listen(address, port);
    if (error.empty()) {
        // The whole screen comes first because later messages are read against hostScreen(); only
        // then may the game start and deltas follow.
        Mirrored(room_.WholeScreen());
        room_.StartWhenSeated();
        server_.Broadcast();
    }
    return error;
}

void HostedHere::Mirrored(const QByteArray& message) {
    // The room's own messages: read as a joined window reads them, they
    // can only fail through a fault of the host's own.
    const Read read = ReadHostMessage(message, hostScreen());
    if (read.message) Take(message, *read.message);
}

void HostedHere::Send(ButtonFace face) {
    room_.Press(player(), face);
    server_.Broadcast();
}

}  // namespace masu::net
