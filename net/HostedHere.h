// A game hosted by a window: the room's one engine and its server run in
// the window's process, and the window mirrors the room through the very
// messages every joined window gets, so it shows what they show. Its die
// button presses for the seats played at this window.
#pragma once

#include "net/HostServer.h"
#include "net/Joined.h"
#include "net/Room.h"

#include <array>

namespace masu::net {

class HostedHere final : public Mirror {
    Q_OBJECT
public:
    // A room set up as `setup` whose seats `here` are played at this window
    // (the rest of the persons' seats wait for joined players). `random`,
    // `speaker` and `texts` must outlive this.
    HostedHere(const HostSetup& setup, const std::array<bool, kMaxPlayers>& here, RandomSource& random,
               Speaker& speaker, const Texts& texts, QObject* parent = nullptr);
    ~HostedHere() override;

    // Listens as HostServer::Listen does, shows the room and starts the game
    // when no seat waits for a joined player. An error message, or empty
    // when listening.
    std::string Listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return server_.port(); }
    QString Invitation(const QString& host) const { return server_.Invitation(host); }
    const Room& room() const { return room_; }
    // The server, for a caller that runs every tick by hand, as tests do.
    HostServer& server() { return server_; }
    bool PlaysHere(int seat) const override { return seat >= 0 && seat < kMaxPlayers && here_[seat]; }

private:
    void Mirrored(const QByteArray& message);
    void Send(ButtonFace face) override;
    void Close() override {}

    std::array<bool, kMaxPlayers> here_;
    Room room_;
    HostServer server_;
};

}  // namespace masu::net
