/*
 * Takes connections on a loopback port the system picks and pairs each with its own connection to
 * the host. Carry queues what either end reads with a due time, and Pump writes it to the other
 * end once due, driven by timers that need a running event loop. The delay and the one-shot faults
 * are shared by all links, so the next link to read takes the fault.
 */
#include "tests/net/FaultProxy.h"

#include <QTimer>

#include <algorithm>

namespace masu::net {

// Each Way points at a socket of this link and callbacks keep its address, so a Link must never
// move; links_ therefore holds pointers.
struct FaultProxy::Link {
    explicit Link(QTcpSocket* w) : window(w), toHost{&host, {}}, toWindow{w, {}} {}
    QTcpSocket* window;
    QTcpSocket host;
    Way toHost;
    Way toWindow;
};

FaultProxy::FaultProxy(quint16 hostPort) : hostPort_(hostPort) {
    clock_.start();
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &FaultProxy::Accept);
}

FaultProxy::~FaultProxy() { Cut(); }

QString FaultProxy::Invitation(const std::string& code) const {
    return QStringLiteral("ws://127.0.0.1:%1/%2").arg(port()).arg(QString::fromStdString(code));
}

void FaultProxy::Accept() {
    while (QTcpSocket* window = server_.nextPendingConnection()) {
        links_.push_back(std::make_unique<Link>(window));
        Link* l = links_.back().get();
        connect(window, &QTcpSocket::readyRead, this, [this, l] { Carry(*l, l->toHost, l->window->readAll(), true); });
        connect(&l->host, &QTcpSocket::readyRead, this, [this, l] { Carry(*l, l->toWindow, l->host.readAll(), false); });
        connect(&l->host, &QTcpSocket::connected, this, [this, l] { Pump(*l, l->toHost); });
        // Either end gone, the other goes too, once what was on its way
        // has been passed on.
        for (QTcpSocket* end : {window, &l->host})
            connect(end, &QTcpSocket::disconnected, this, [this, l] {
                // One millisecond past the delay, so chunks already queued come due first.
                QTimer::singleShot(delayMs_ + 1, this, [this, l] { End(l); });
            });
        l->host.connectToHost(QHostAddress::LocalHost, hostPort_);
    }
}

void FaultProxy::Carry(Link& link, Way& way, QByteArray bytes, bool toHost) {
    if (bytes.isEmpty()) return;
    bool& spoil = toHost ? spoilToHost_ : spoilToWindow_;
    // XOR with a nonzero value always changes the byte: 0x61 becomes 0xC4.
    if (std::exchange(spoil, false)) bytes.back() = static_cast<char>(bytes.back() ^ 0xA5);
    // Unset, 0 gives one copy; 500 gives 500, then the count is 0 again.
    const int times = toHost ? std::max(1, std::exchange(repeatToHost_, 0)) : 1;
    const qint64 due = clock_.elapsed() + delayMs_;
    for (int i = 0; i < times; ++i) way.waiting.emplace_back(due, bytes);
    PumpIn(link, way, delayMs_);
}

void FaultProxy::PumpIn(Link& link, Way& way, int ms) {
    QTimer::singleShot(ms, this, [this, &link, &way] {
        // The link may have ended meanwhile, so its address is only compared before use.
        if (std::any_of(links_.begin(), links_.end(), [&link](const auto& l) { return l.get() == &link; }))
            Pump(link, way);
    });
}

void FaultProxy::Pump(Link& link, Way& way) {
    // Towards a host end still connecting, the bytes wait for its connection.
    if (way.to->state() != QAbstractSocket::ConnectedState) return;
    // Only the front is tested, so order holds even if the delay shrinks.
    while (!way.waiting.empty() && way.waiting.front().first <= clock_.elapsed()) {
        way.to->write(way.waiting.front().second);
        way.waiting.pop_front();
    }
    if (!way.waiting.empty()) PumpIn(link, way, 1);
}

void FaultProxy::End(Link* link) {
    const auto found = std::find_if(links_.begin(), links_.end(), [link](const auto& l) { return l.get() == link; });
    // Both ends' disconnects may schedule this; the second finds nothing.
    if (found == links_.end()) return;
    std::unique_ptr<Link> ended = std::move(*found);
    links_.erase(found);
    // Disconnected first, so that abort() does not call back here.
    ended->window->disconnect(this);
    ended->host.disconnect(this);
    ended->window->abort();
    ended->host.abort();
    ended->window->deleteLater();
}

void FaultProxy::Cut() {
    while (!links_.empty()) End(links_.front().get());
}

}  // namespace masu::net
