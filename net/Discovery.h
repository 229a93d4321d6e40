// Games on the local network, through the desktop's Avahi (DNS-SD over
// multicast DNS) on the system's D-Bus: a hosted game is announced as a
// service of the game's own type, and a window looking for games browses
// that type. Without Avahi (or without a system bus) nothing is announced
// and the list says it cannot look; everything else works as ever. What
// comes from the network is checked as any other message is.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QDBusMessage;

namespace masu::net {

// The service type of a hosted game.
inline constexpr char kServiceType[] = "_masumeguri._tcp";

// A game on the local network.
struct LocalGame {
    QString name;  // the game's name as its host gave it: plain text
    QString host;  // the host's address, as the network tells it
    quint16 port = 0;
    QString room;  // the room code
    // "ws://HOST:PORT/CODE"
    QString Invitation() const;
    bool operator==(const LocalGame&) const = default;
};

// The TXT record of a game: the version of the messages, its name and its
// room code. Reading gives the name and room of a record of this version
// of the messages; none for anything else.
QList<QByteArray> GameRecord(const LocalGame& game);
std::optional<LocalGame> ReadGameRecord(const QList<QByteArray>& record);

// The machine as others on its network reach it: its first address off
// the loopback, else its name.
QString ThisMachine();

// Announces `game` (its name, port and room) for as long as it lives.
class Announcement {
public:
    explicit Announcement(const LocalGame& game, const QDBusConnection& bus = QDBusConnection::systemBus());
    ~Announcement();
    Announcement(const Announcement&) = delete;
    Announcement& operator=(const Announcement&) = delete;
    bool published() const { return !group_.isEmpty(); }

private:
    QDBusConnection bus_;
    QString group_;  // Avahi's entry group; empty when nothing is announced
};

// The games the local network announces, kept up to date while it lives.
class LocalGames : public QObject {
    Q_OBJECT
public:
    explicit LocalGames(const QDBusConnection& bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
    ~LocalGames() override;
    // Whether Avahi answered: without it the list stays empty.
    bool available() const { return !browser_.isEmpty(); }
    const std::vector<LocalGame>& games() const { return games_; }

Q_SIGNALS:
    void Changed();

private Q_SLOTS:
    void ItemNew(const QDBusMessage& message);
    void ItemRemove(const QDBusMessage& message);
    void Resolved(const QDBusMessage& reply);

private:
    QDBusConnection bus_;
    QString browser_;  // Avahi's service browser; empty without Avahi
    // By the name each is announced under.
    std::vector<std::pair<QString, LocalGame>> found_;
    std::vector<LocalGame> games_;
    void Publish();
};

}  // namespace masu::net
