/*
 * Speaks to the Avahi daemon over D-Bus to announce a game and to browse for others. An
 * Announcement makes an entry group, adds the service with the record from GameRecord, commits it
 * and frees the group when destroyed. LocalGames makes a service browser; its ItemNew signals lead
 * to a resolve, whose reply passes through ReadGameRecord into found_. Publish then rebuilds the
 * sorted games_ from found_ and emits Changed. The constructors block on their calls, while
 * resolving waits for its reply in the event loop.
 */
#include "net/Discovery.h"

#include "net/Protocol.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QHostInfo>
#include <QNetworkInterface>

#include <algorithm>

namespace masu::net {
namespace {

const QString kAvahi = QStringLiteral("org.freedesktop.Avahi");
const QString kServer = QStringLiteral("org.freedesktop.Avahi.Server");
const QString kEntryGroup = QStringLiteral("org.freedesktop.Avahi.EntryGroup");
const QString kBrowser = QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");
constexpr int kAnyInterface = -1;  // AVAHI_IF_UNSPEC
constexpr int kAnyProtocol = -1;   // AVAHI_PROTO_UNSPEC
constexpr int kIPv4 = 0;           // AVAHI_PROTO_INET: an address that needs no scope
constexpr int kCallMs = 2000;      // a bus that does not answer in time has no Avahi
constexpr int kLongestName = 63;   // a DNS label

// A refusal or a timeout comes back as a message of error type, so callers must look at type()
// before they use the reply.
QDBusMessage Call(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
                  const QList<QVariant>& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kAvahi, path, interface, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, kCallMs);
}

// An error reply or one without arguments gives an empty path, which the constructors take to mean
// that there is no group or browser.
QString PathOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return qvariant_cast<QDBusObjectPath>(reply.arguments().at(0)).path();
}

// A TXT record goes over the bus as a list of byte arrays.
void KnowRecords() {
    // The static makes the registration happen once however often this is called. It must come
    // before AddService, as QtDBus cannot marshal the record inside a QVariant without it.
    static const QMetaType known = qDBusRegisterMetaType<QList<QByteArray>>();
    (void)known;
}

QByteArray Pair(const char* key, const QString& value) { return QByteArray(key) + '=' + value.toUtf8(); }

}  // namespace

QString LocalGame::Invitation() const {
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;  // an IPv6 address
    return QStringLiteral("ws://%1:%2/%3").arg(shown).arg(port).arg(room);
}

QList<QByteArray> GameRecord(const LocalGame& game) {
    return {Pair("v", QString::number(kProtocolVersion)), Pair("name", game.name), Pair("room", game.room)};
}

std::optional<LocalGame> ReadGameRecord(const QList<QByteArray>& record) {
    LocalGame game;
    bool version = false;
    for (const QByteArray& item : record) {
        // Splits at the first '=', so "name=a=b" keeps "a=b" as its value. An item without '=' has
        // an empty value, and of repeated keys the last counts.
        const qsizetype equals = item.indexOf('=');
        const QByteArray key = item.left(equals), value = equals < 0 ? QByteArray() : item.mid(equals + 1);
        if (key == "v") version = value == QByteArray::number(kProtocolVersion);
        if (key == "name") game.name = QString::fromUtf8(value).left(kLongestName);
        if (key == "room") game.room = QString::fromLatin1(value);
    }
    // The code ends up in the invitation's URL, so only 1 to 64 digits and lowercase ASCII letters
    // pass; a '/' or a space refuses the whole record. The name may be empty.
    const bool codeRead = !game.room.isEmpty() && game.room.size() <= 64 &&
                          std::all_of(game.room.begin(), game.room.end(), [](QChar c) {
                              return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z');
                          });
    if (!version || !codeRead) return std::nullopt;
    return game;
}

QString ThisMachine() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) return address.toString();
    return QHostInfo::localHostName();
}

// group_ is set only once Commit has succeeded, so published() is false after a failure at any
// step.
Announcement::Announcement(const LocalGame& game, const QDBusConnection& bus) : bus_(bus) {
    KnowRecords();
    if (!bus_.isConnected()) return;
    const QString group = PathOf(Call(bus_, QStringLiteral("/"), kServer, QStringLiteral("EntryGroupNew")));
    if (group.isEmpty()) return;
    // Another game of the same name on the network: the next free "NAME (N)".
    const QString name = game.name.isEmpty() ? QHostInfo::localHostName() : game.name;
    // Tries "NAME", then "NAME (2)" up to "NAME (10)". Only a name collision is worth another
    // attempt; any other error ends the loop.
    for (int attempt = 1; attempt <= 10; ++attempt) {
        const QString tried = attempt == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(attempt);
        // D-Bus matches argument types exactly, so the flags are unsigned and the port stays a
        // quint16. The empty domain and host leave both to Avahi's defaults.
        const QDBusMessage added =
            Call(bus_, group, kEntryGroup, QStringLiteral("AddService"),
                 {kAnyInterface, kAnyProtocol, 0u, tried.left(kLongestName), QString::fromLatin1(kServiceType),
                  QString(), QString(), QVariant::fromValue(game.port), QVariant::fromValue(GameRecord(game))});
        if (added.type() == QDBusMessage::ReplyMessage) {
            if (Call(bus_, group, kEntryGroup, QStringLiteral("Commit")).type() == QDBusMessage::ReplyMessage)
                group_ = group;
            break;
        }
        if (!added.errorName().endsWith(QStringLiteral("CollisionError"))) break;
    }
    // A group that was made but never committed is given back here, since the destructor frees
    // only a published one.
    if (group_.isEmpty()) Call(bus_, group, kEntryGroup, QStringLiteral("Free"));
}

Announcement::~Announcement() {
    if (published()) Call(bus_, group_, kEntryGroup, QStringLiteral("Free"));
}

LocalGames::LocalGames(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {
    KnowRecords();
    if (!bus_.isConnected()) return;
    // Listened for before the browser is made: it tells of the games it
    // knows at once, and the signals wait in the queue until the call's
    // reply names the browser they come from.
    bus_.connect(kAvahi, QString(), kBrowser, QStringLiteral("ItemNew"), this, SLOT(ItemNew(QDBusMessage)));
    // The empty path matches signals from any browser object, because this browser's path is not
    // known yet; the slots compare it with browser_ themselves.
    bus_.connect(kAvahi, QString(), kBrowser, QStringLiteral("ItemRemove"), this, SLOT(ItemRemove(QDBusMessage)));
    browser_ = PathOf(Call(bus_, QStringLiteral("/"), kServer, QStringLiteral("ServiceBrowserNew"),
                           {kAnyInterface, kAnyProtocol, QString::fromLatin1(kServiceType), QString(), 0u}));
}

LocalGames::~LocalGames() {
    if (available()) {
        // Sent without waiting for a reply, so closing a window is not held up by a slow bus.
        QDBusMessage free = QDBusMessage::createMethodCall(kAvahi, browser_, kBrowser, QStringLiteral("Free"));
        bus_.send(free);
    }
}

void LocalGames::ItemNew(const QDBusMessage& message) {
    const QList<QVariant> a = message.arguments();
    if (message.path() != browser_ || a.size() < 5) return;
    // interface, protocol, name, type, domain: resolved to the address,
    // port and record of one protocol.
    QDBusMessage resolve = QDBusMessage::createMethodCall(kAvahi, QStringLiteral("/"), kServer,
                                                          QStringLiteral("ResolveService"));
    // The five fields go back as they came, with IPv4 asked for as the address protocol.
    resolve.setArguments({a[0], a[1], a[2], a[3], a[4], kIPv4, 0u});
    // No slot is named for errors, so a failed resolve leaves the list as it was.
    bus_.callWithCallback(resolve, this, SLOT(Resolved(QDBusMessage)), nullptr, kCallMs);
}

// Of the reply, field 2 is the service name, 7 the address, 8 the port and 9 the TXT record.
// found_ is touched only after all of them have passed their checks.
void LocalGames::Resolved(const QDBusMessage& reply) {
    const QList<QVariant> a = reply.arguments();
    if (a.size() < 10) return;
    QList<QByteArray> record;
    const QDBusArgument txt = qvariant_cast<QDBusArgument>(a[9]);
    if (txt.currentType() == QDBusArgument::ArrayType) txt >> record;
    std::optional<LocalGame> game = ReadGameRecord(record);
    bool port = false;
    const uint number = a[8].toUInt(&port);
    const QHostAddress address(a[7].toString());
    // The range is checked before the cast to quint16, which would turn 70000 into 4464.
    if (!game || !port || number == 0 || number > 65535 || address.isNull()) return;
    game->host = address.toString();
    game->port = static_cast<quint16>(number);
    const QString key = a[2].toString();
    // A service resolved again replaces its earlier entry instead of being listed twice.
    std::erase_if(found_, [&key](const auto& f) { return f.first == key; });
    found_.emplace_back(key, *game);
    Publish();
}

void LocalGames::ItemRemove(const QDBusMessage& message) {
    const QList<QVariant> a = message.arguments();
    if (message.path() != browser_ || a.size() < 3) return;
    const QString key = a[2].toString();
    std::erase_if(found_, [&key](const auto& f) { return f.first == key; });
    Publish();
}

// The order is that of the name in the record, not of the service name that keys found_: a game
// announced as "NAME (2)" still has "NAME" in its record, so two entries can look alike.
void LocalGames::Publish() {
    games_.clear();
    for (const auto& [key, game] : found_) games_.push_back(game);
    std::sort(games_.begin(), games_.end(), [](const LocalGame& a, const LocalGame& b) { return a.name < b.name; });
    Q_EMIT Changed();
}

}  // namespace masu::net
