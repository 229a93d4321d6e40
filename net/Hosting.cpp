/*
 * Sets up rooms under fresh codes, puts one server in front of them all, and runs the Qt event
 * loop until that server reports the end. The invitations go out before the loop starts, the
 * notices while it runs.
 */
#include "net/Hosting.h"

#include "net/HostServer.h"
#include "net/RoomCode.h"

#include <QCoreApplication>
#include <QHostInfo>

#include <memory>
#include <vector>

namespace masu::net {

int ServeRoom(const HostSetup& setup, RandomSource& random, const Texts& texts, const std::string& listen,
              quint16 port, std::ostream& out, std::ostream& err, int rooms) {
    QHostAddress address(QHostAddress::Any);
    if (!listen.empty() && !address.setAddress(QString::fromStdString(listen))) {
        err << "masumeguri: --listen needs an IP address, not '" << listen << "'\n";
        return 2;
    }
    // The server is handed bare pointers to these rooms, so they are declared before it and
    // destroyed after it.
    std::vector<std::unique_ptr<Room>> owned;
    std::vector<Room*> served;
    for (int i = 0; i < rooms; ++i) {
        owned.push_back(std::make_unique<Room>(NewRoomCode(), setup, random, texts));
        served.push_back(owned.back().get());
    }
    PeerLimits limits;
    // The default limit is scaled with the rooms: three rooms let in three times as many peers.
    limits.mostPeers *= rooms;
    HostServer server(served, limits);
    if (const std::string error = server.Listen(address, port); !error.empty()) {
        err << "masumeguri: " << error << "\n";
        return 1;
    }
    const QString host = listen.empty() ? QHostInfo::localHostName() : QString::fromStdString(listen);
    for (int i = 0; i < rooms; ++i) out << server.Invitation(host, i).toStdString() << std::endl;
    // With several rooms each notice says which room it is of, by its invitation's line.
    QObject::connect(&server, &HostServer::Told, [&out, rooms](int room, const QString& notice) {
        if (rooms > 1) out << room + 1 << ": ";
        out << notice.toStdString() << std::endl;
    });
    // Queued, so that exit runs inside the event loop; called before exec it would have no effect.
    QObject::connect(&server, &HostServer::Finished, QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    return QCoreApplication::exec();
}

}  // namespace masu::net
