// `masumeguri --host` as a program of its own, with no display at all: it
// prints an invitation for each room that a peer joins by and what it tells
// the players, and says plainly what is wrong with a bad address.
#include "net/Protocol.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>
#include <QWebSocket>

#include <gtest/gtest.h>

#include "tests/net/Until.h"

#include <functional>

namespace masu::net {
namespace {

// The host program with neither an X nor a Wayland display to find.
void StartHost(QProcess& host, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));  // the game's own texts
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(MASU_EXECUTABLE), QStringList{QStringLiteral("--host")} + arguments);
    ASSERT_TRUE(host.waitForStarted());
}

TEST(HostProgram, RunsWithoutADisplayAndSeatsWhoJoinsByTheInvitation) {
    QProcess host;
    StartHost(host, {QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--players"),
                     QStringLiteral("com,man")});
    ASSERT_TRUE(Until([&host] { return host.canReadLine() || host.state() == QProcess::NotRunning; }));
    const QUrl invitation(QString::fromUtf8(host.readLine()).trimmed());
    ASSERT_EQ(invitation.scheme(), QStringLiteral("ws")) << invitation.toString().toStdString();
    ASSERT_EQ(invitation.host(), QStringLiteral("127.0.0.1"));
    const std::string code = invitation.path().mid(1).toStdString();
    EXPECT_EQ(code.size(), 32u);

    QWebSocket peer;
    std::vector<QByteArray> received;
    QObject::connect(&peer, &QWebSocket::textMessageReceived, [&](const QString& text) { received.push_back(text.toUtf8()); });
    peer.open(invitation);
    ASSERT_TRUE(Until([&] { return peer.state() == QAbstractSocket::ConnectedState; }));
    peer.sendTextMessage(QString::fromUtf8(JoinMessage(code, std::nullopt)));
    ASSERT_TRUE(Until([&] { return received.size() >= 2; }));
    const Read welcome = ReadHostMessage(received[0], Screen{});
    ASSERT_TRUE(welcome.message) << welcome.error;
    EXPECT_EQ(welcome.message->seat, 1) << "the one seat a person plays";
    const Read screen = ReadHostMessage(received[1], Screen{});
    ASSERT_TRUE(screen.message) << screen.error;
    EXPECT_EQ(screen.message->kind, Message::Kind::Screen);

    // The game has started; the player who drops is told of on the host's output.
    peer.abort();
    ASSERT_TRUE(Until([&host] { return host.canReadLine() || host.state() == QProcess::NotRunning; }));
    EXPECT_EQ(QString::fromUtf8(host.readLine()).trimmed().toStdString(),
              "プレーヤー2さんの接続が切れました。60秒のうちに戻らなければ、以後はCOMが打ちます。");
    host.terminate();
    ASSERT_TRUE(host.waitForFinished());
    EXPECT_EQ(host.readAllStandardError(), QByteArray());
}

TEST(HostProgram, HostsAsManyRoomsAsAskedEachWithItsInvitation) {
    QProcess host;
    StartHost(host, {QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--rooms"),
                     QStringLiteral("3")});
    std::vector<QUrl> invitations;
    while (invitations.size() < 3) {
        ASSERT_TRUE(Until([&host] { return host.canReadLine() || host.state() == QProcess::NotRunning; }));
        ASSERT_TRUE(host.canReadLine());
        invitations.emplace_back(QString::fromUtf8(host.readLine()).trimmed());
    }
    EXPECT_EQ(invitations[0].port(), invitations[2].port()) << "one server";
    EXPECT_NE(invitations[0].path(), invitations[1].path());
    EXPECT_NE(invitations[1].path(), invitations[2].path());
    host.terminate();
    ASSERT_TRUE(host.waitForFinished());
    EXPECT_EQ(host.readAllStandardError(), QByteArray());
}

TEST(HostProgram, ABadAddressIsToldInOneLine) {
    QProcess host;
    StartHost(host, {QStringLiteral("--listen"), QStringLiteral("not-an-address")});
    ASSERT_TRUE(host.waitForFinished());
    EXPECT_EQ(host.exitCode(), 2);
    EXPECT_EQ(host.readAllStandardError(), QByteArray("masumeguri: --listen needs an IP address, not 'not-an-address'\n"));
}

}  // namespace
}  // namespace masu::net
