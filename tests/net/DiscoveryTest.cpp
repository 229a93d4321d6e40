// Games on the local network: the record a game is announced with, and
// the announcement and the list through Avahi's D-Bus interface, on a
// private bus of the test's own with a stand-in for Avahi that announces
// what it is given on its loopback; and without any Avahi on the bus.
#include "net/Discovery.h"

#include "net/Protocol.h"
#include "tests/net/Until.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace masu::net {
namespace {

const QString kCode = QStringLiteral("0f3a9c27d41e8b6a5f0c2d9e7b1a4c38");

TEST(Discovery, AGameIsReadFromItsRecordOnlyWhenWhole) {
    // A round trip: what GameRecord writes has to pass the checks of ReadGameRecord and give the
    // same name and room back. The markup in the name shows that nothing is escaped or stripped on
    // the way.
    const std::optional<LocalGame> game = ReadGameRecord(GameRecord({QStringLiteral("<b>名前</b>"), {}, 1, kCode}));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->name, QStringLiteral("<b>名前</b>")) << "a name is plain text, kept as given";
    EXPECT_EQ(game->room, kCode);
    // The records below are put together by hand from a right version and a right room, so that a
    // case can lack or spoil one part. The case of another version holds as long as
    // kProtocolVersion is not 2.
    const QByteArray version = "v=" + QByteArray::number(kProtocolVersion), room = "room=" + kCode.toLatin1();
    const struct {
        const char* what;
        QList<QByteArray> record;
    } refused[] = {
        {"no version", {"name=a", room}},
        {"another version", {"v=2", "name=a", room}},
        {"no room", {version, "name=a"}},
        {"a room code of other characters", {version, "room=0F3A/../x"}},
        {"a room code too long", {version, "room=" + QByteArray(65, 'a')}},
        {"nothing", {}},
    };
    for (const auto& c : refused) EXPECT_FALSE(ReadGameRecord(c.record)) << c.what;
    // A missing name is no reason to refuse. An entry without = and one with nothing before it are
    // passed over.
    const std::optional<LocalGame> nameless = ReadGameRecord({version, room, "junk", "=x"});
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->name, QString());
    // A long name is cut and not refused: of 300 characters 63 stay.
    EXPECT_EQ(ReadGameRecord({version, room, "name=" + QByteArray(300, 'n')})->name.size(), 63);
}

TEST(Discovery, AGameOnTheNetworkIsInvitedToByItsAddress) {
    EXPECT_EQ((LocalGame{{}, QStringLiteral("192.168.1.5"), 40123, kCode}).Invitation(),
              QStringLiteral("ws://192.168.1.5:40123/") + kCode);
    // An IPv6 address goes in brackets, since its own colons would run into the one before the
    // port.
    EXPECT_EQ((LocalGame{{}, QStringLiteral("fd00::5"), 40123, kCode}).Invitation(),
              QStringLiteral("ws://[fd00::5]:40123/") + kCode);
}

// A private message bus, gone with the test.
class PrivateBus {
public:
    // Runs dbus-daemon in the foreground, as a child that can be killed, and takes the first line
    // it prints on descriptor 1 as the address of the bus. If it does not start, or prints nothing
    // within 20 seconds, the address stays empty; running() is then false and the tests skip.
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(20'000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        // Qt keeps connections by name for the whole process. Dropping them lets the next test use
        // a name such as "browsing" again and reach its own bus, not this dead one.
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    bool running() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }
    // A connection of its own to the bus.
    QDBusConnection Connect(const QString& name) {
        // Remembered for the destructor. The name must not be in use yet, as connectToBus would
        // give back the connection that has it.
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

class StandInAvahi;

// The entry group and service browser of the stand-in below.
class StandInGroup final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Avahi.EntryGroup")
public:
    StandInGroup(StandInAvahi& avahi, QObject* parent) : QObject(parent), avahi_(avahi) {}
public Q_SLOTS:
    // Qt derives the D-Bus signature from the C++ types, so the parameters without names have to
    // stay, with these types, for the call to reach the slot. The ushort becomes q and the list of
    // byte arrays aay.
    void AddService(int, int, uint, const QString& name, const QString& type, const QString&, const QString&,
                    ushort port, const QList<QByteArray>& record);
    void Commit();
    void Free();

private:
    StandInAvahi& avahi_;
};

class StandInBrowser final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Avahi.ServiceBrowser")
public:
    using QObject::QObject;
public Q_SLOTS:
    // There is nothing to release, but the slot has to exist for a call of Free to get a normal
    // answer.
    void Free() {}
};

// Avahi as far as the game asks it: a service announced by an entry group
// is told to every service browser at once, resolved on the loopback, and
// its removal told when the group is freed. It answers from a thread of
// its own, as the game's calls wait for their answers.
class StandInAvahi final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Avahi.Server")
public:
    // The group and the browser are children of this object, so moveToThread takes them along and
    // their slots run on thread_ too. The object itself must have no parent, or Qt would refuse to
    // move it. The three objects are registered before the service name, so whoever sees the name
    // on the bus finds them there.
    explicit StandInAvahi(QDBusConnection bus) : bus_(std::move(bus)), group_(*this, this), browser_(this) {
        bus_.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAllSlots);
        bus_.registerObject(QStringLiteral("/Client1/EntryGroup1"), &group_, QDBusConnection::ExportAllSlots);
        bus_.registerObject(QStringLiteral("/Client1/ServiceBrowser1"), &browser_, QDBusConnection::ExportAllSlots);
        bus_.registerService(QStringLiteral("org.freedesktop.Avahi"));
        moveToThread(&thread_);
        thread_.start();
    }
    ~StandInAvahi() override {
        // The event loop has to end before the members go: a QThread must not be destroyed while
        // it runs, and a late call would reach a group already gone.
        thread_.quit();
        thread_.wait();
    }

    // What the entry group was given, and the type browsed.
    QString name, type, browsedType;
    ushort port = 0;
    QList<QByteArray> record;

    // Both signals carry the same six values: interface, protocol, name, type, domain and flags.
    // Name and type are those stored last, so a removal names the same service as the announcement
    // before it.
    void Tell(const char* signal) {
        QDBusMessage told = QDBusMessage::createSignal(QStringLiteral("/Client1/ServiceBrowser1"),
                                                       QStringLiteral("org.freedesktop.Avahi.ServiceBrowser"),
                                                       QString::fromLatin1(signal));
        told << 1 << 0 << name << type << QStringLiteral("local") << 0u;
        bus_.send(told);
    }

public Q_SLOTS:
    // The path is fixed, so there is one group however often it is asked for; the browser is
    // handled the same way.
    QDBusObjectPath EntryGroupNew() { return QDBusObjectPath(QStringLiteral("/Client1/EntryGroup1")); }
    QDBusObjectPath ServiceBrowserNew(int, int, const QString& browsed, const QString&, uint) {
        browsedType = browsed;
        return QDBusObjectPath(QStringLiteral("/Client1/ServiceBrowser1"));
    }
    // Qt sends the return value as the first output and the reference parameters after it, in
    // order. That order is the D-Bus reply, so it must not change, and the outputs must stay
    // behind the inputs. Name, type and domain go back as asked; port and record are what
    // AddService stored.
    int ResolveService(int interface, int, const QString& resolved, const QString& of, const QString& domain, int,
                       uint, int& protocol, QString& nameOut, QString& typeOut, QString& domainOut, QString& host,
                       int& addressProtocol, QString& address, ushort& portOut, QList<QByteArray>& recordOut,
                       uint& flags) {
        protocol = 0;
        nameOut = resolved;
        typeOut = of;
        domainOut = domain;
        host = QStringLiteral("here.local");
        addressProtocol = 0;
        address = QStringLiteral("127.0.0.1");
        portOut = port;
        recordOut = record;
        flags = 0;
        return interface;
    }

private:
    QThread thread_;
    QDBusConnection bus_;
    StandInGroup group_;
    StandInBrowser browser_;
};

void StandInGroup::AddService(int, int, uint, const QString& name, const QString& type, const QString&,
                              const QString&, ushort port, const QList<QByteArray>& record) {
    avahi_.name = name;
    avahi_.type = type;
    avahi_.port = port;
    avahi_.record = record;
}
// AddService has stored the service without a word to the browsers; they hear of it here.
void StandInGroup::Commit() { avahi_.Tell("ItemNew"); }
// The stored values are kept, as Tell needs them to name what is gone.
void StandInGroup::Free() { avahi_.Tell("ItemRemove"); }

TEST(Discovery, AGameAnnouncedIsListedUntilItsAnnouncementEnds) {
    PrivateBus bus;
    if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
    StandInAvahi avahi(bus.Connect(QStringLiteral("avahi")));
    LocalGames games(bus.Connect(QStringLiteral("browsing")));
    ASSERT_TRUE(games.available());
    EXPECT_EQ(avahi.browsedType, QString::fromLatin1(kServiceType));
    EXPECT_TRUE(games.games().empty());

    auto announced = std::make_unique<Announcement>(LocalGame{QStringLiteral("あの\nゲーム"), {}, 40123, kCode},
                                                   bus.Connect(QStringLiteral("announcing")));
    EXPECT_TRUE(announced->published());
    EXPECT_EQ(avahi.type, QString::fromLatin1(kServiceType));
    // Committing sends a signal, which arrives some time later, so the list is waited for.
    ASSERT_TRUE(Until([&] { return !games.games().empty(); }));
    ASSERT_EQ(games.games().size(), 1u);
    // The newline in the name comes through unchanged, and the host is the loopback address from
    // ResolveService.
    EXPECT_EQ(games.games()[0], (LocalGame{QStringLiteral("あの\nゲーム"), QStringLiteral("127.0.0.1"), 40123, kCode}));

    announced.reset();
    ASSERT_TRUE(Until([&] { return games.games().empty(); }));
}

// The real Avahi, on the private bus as its system bus, announcing on the
// machine's own network: a game it announces comes back to its browser.
// It runs only as root (the daemon's own rule) and where no other Avahi
// holds the machine.
class PrivateAvahi {
public:
    PrivateAvahi(const PrivateBus& bus, const QString& folder) {
        // Looks in these two folders and not along PATH, which often leaves them out. Returning
        // early below keeps ready_ false, and the test skips.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("avahi-daemon"),
                                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (program.isEmpty() || geteuid() != 0 || !bus.running()) return;
        QFile config(folder + QStringLiteral("/avahi-daemon.conf"));
        if (!config.open(QIODevice::WriteOnly)) return;
        config.write("[server]\nuse-ipv6=no\n[wide-area]\nenable-wide-area=no\n"
                     "[publish]\npublish-hinfo=no\npublish-workstation=no\n");
        // Closing writes the text out, which must happen before the daemon reads the file.
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Leads the daemon to the private bus; without it, it would join the system bus of the
        // machine.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
        daemon_.setProcessEnvironment(environment);
        // waitForReadyRead watches standard output, so what the daemon logs on standard error is
        // merged into it.
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        // Staying root, the daemon needs no account set up for it on the machine.
        daemon_.start(program, {QStringLiteral("--file=") + config.fileName(), QStringLiteral("--no-drop-root"),
                                QStringLiteral("--no-chroot"), QStringLiteral("--no-rlimits")});
        // Ready once it says so; gone at once when it cannot run here.
        QByteArray said;
        // The text is gathered because the words awaited may arrive in pieces. The wait gives
        // false when the daemon exits or is silent for 20 seconds, and what it said by then is
        // shown as the reason for skipping.
        while (daemon_.waitForReadyRead(20'000)) {
            said += daemon_.readAll();
            if (said.contains("Server startup complete")) {
                ready_ = true;
                return;
            }
        }
        output_ = said.toStdString();
    }
    ~PrivateAvahi() {
        // The daemon is asked to end and killed if it has not done so within 10 seconds. The last
        // wait collects the killed process and returns at once when it is already gone.
        daemon_.terminate();
        if (!daemon_.waitForFinished(10'000)) daemon_.kill();
        daemon_.waitForFinished();
    }
    bool ready() const { return ready_; }
    const std::string& output() const { return output_; }

private:
    QProcess daemon_;
    bool ready_ = false;
    std::string output_;
};

TEST(Discovery, TheRealAvahiListsTheGameItAnnounces) {
    PrivateBus bus;
    const QTemporaryDir folder;
    // Declared after the bus and the folder, so the daemon ends before its bus stops and its
    // configuration is deleted.
    const PrivateAvahi avahi(bus, folder.path());
    if (!avahi.ready()) GTEST_SKIP() << "no Avahi of the test's own here: " << avahi.output();
    LocalGames games(bus.Connect(QStringLiteral("browsing")));
    ASSERT_TRUE(games.available());
    auto announced = std::make_unique<Announcement>(LocalGame{QStringLiteral("本物の Avahi"), {}, 40123, kCode},
                                                   bus.Connect(QStringLiteral("announcing")));
    ASSERT_TRUE(announced->published());
    ASSERT_TRUE(Until([&] { return !games.games().empty(); }));
    const LocalGame& found = games.games()[0];
    EXPECT_EQ(found.name, QStringLiteral("本物の Avahi"));
    EXPECT_EQ(found.port, 40123);
    EXPECT_EQ(found.room, kCode);
    // Which address comes back depends on the machine, so it need only parse as one.
    EXPECT_FALSE(QHostAddress(found.host).isNull());
    announced.reset();
    EXPECT_TRUE(Until([&] { return games.games().empty(); }));
}

TEST(Discovery, WithoutAvahiNothingIsAnnouncedAndTheListSaysItCannotLook) {
    PrivateBus bus;
    if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
    // The bus runs, but nobody on it owns Avahi's name.
    const LocalGames games(bus.Connect(QStringLiteral("browsing")));
    EXPECT_FALSE(games.available());
    EXPECT_FALSE(Announcement(LocalGame{QStringLiteral("a"), {}, 1, kCode}, bus.Connect(QStringLiteral("a"))).published());
    // Nor without a bus at all.
    EXPECT_FALSE(LocalGames(QDBusConnection(QStringLiteral("none"))).available());
    // No connection was opened under the name "none", so Qt gives one that is not connected, and
    // publishing has to fail without a crash.
    EXPECT_FALSE(Announcement(LocalGame{}, QDBusConnection(QStringLiteral("none"))).published());
}

}  // namespace
}  // namespace masu::net

#include "DiscoveryTest.moc"
