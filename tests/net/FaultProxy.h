// A TCP proxy for the network tests, between joined windows and the host:
// it passes every byte on, in order, and can hold them back, cut every
// link, spoil a byte or repeat a message, as a bad network or a bad peer
// would. It knows nothing of WebSocket but where a chunk of bytes begins.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <memory>
#include <vector>

namespace masu::net {

class FaultProxy : public QObject {
public:
    // Passes what comes to port() on to the host's port on loopback.
    explicit FaultProxy(quint16 hostPort);
    ~FaultProxy() override;

    quint16 port() const { return server_.serverPort(); }
    // "ws://127.0.0.1:PORT/CODE": the room's invitation through the proxy.
    QString Invitation(const std::string& code) const;
    int links() const { return static_cast<int>(links_.size()); }

    // Each chunk waits `ms` before it goes on, either way.
    void Delay(int ms) { delayMs_ = ms; }
    // Ends every link at once, both ends, as a pulled cable would.
    void Cut();
    // The next chunk towards the host (or the window) gets one byte
    // changed: the last, where a short message's text lies.
    void SpoilNextToHost() { spoilToHost_ = true; }
    void SpoilNextToWindow() { spoilToWindow_ = true; }
    // The next chunk towards the host goes `times` times over.
    void RepeatNextToHost(int times) { repeatToHost_ = times; }

private:
    struct Link;
    struct Way {
        QTcpSocket* to;
        std::deque<std::pair<qint64, QByteArray>> waiting;  // due time, bytes
    };
    void Accept();
    void Carry(Link& link, Way& way, QByteArray bytes, bool toHost);
    // Passes on what is due of `way` once `ms` have gone, unless the link has ended.
    void PumpIn(Link& link, Way& way, int ms);
    void Pump(Link& link, Way& way);
    void End(Link* link);

    QTcpServer server_;
    quint16 hostPort_;
    std::vector<std::unique_ptr<Link>> links_;
    QElapsedTimer clock_;
    int delayMs_ = 0;
    bool spoilToHost_ = false, spoilToWindow_ = false;
    int repeatToHost_ = 0;
};

}  // namespace masu::net
