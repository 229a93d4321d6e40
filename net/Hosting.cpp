#include "net/Hosting.h"

#include "net/HostServer.h"
#include "net/RoomCode.h"

#include <QCoreApplication>
#include <QHostInfo>

namespace masu::net {

int ServeRoom(const HostSetup& setup, RandomSource& random, const Texts& texts, const std::string& listen,
              quint16 port, std::ostream& out, std::ostream& err) {
    QHostAddress address(QHostAddress::Any);
    if (!listen.empty() && !address.setAddress(QString::fromStdString(listen))) {
        err << "masumeguri: --listen needs an IP address, not '" << listen << "'\n";
        return 2;
    }
    Room room(NewRoomCode(), setup, random, texts);
    HostServer server(room);
    if (const std::string error = server.Listen(address, port); !error.empty()) {
        err << "masumeguri: " << error << "\n";
        return 1;
    }
    const QString host = listen.empty() ? QHostInfo::localHostName() : QString::fromStdString(listen);
    out << server.Invitation(host).toStdString() << std::endl;
    QObject::connect(&server, &HostServer::Finished, QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    return QCoreApplication::exec();
}

}  // namespace masu::net
