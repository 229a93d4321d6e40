// The game's window hosting a game and joining one from its network menu,
// with a joined player in this process on real loopback sockets. The
// hosted game runs tick by tick from a seed.
#include "net/HostedHere.h"
#include "net/RoomCode.h"
#include "tests/net/Until.h"
#include "tests/support/ScriptedShell.h"
#include "ui/BoardWidget.h"
#include "ui/MainWindow.h"
#include "ui/NetworkDialogs.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace masu::net {
namespace {

// The network menu's dialogs, answered from the test.
struct ScriptedNetwork final : ui::NetworkDialogs {
    std::optional<ui::HostChoice> host;
    std::optional<QString> join;
    QString shown;  // the invitation shown last
    std::optional<ui::HostChoice> RunHostDialog(const SetupForm&) override { return host; }
    void ShowInvitation(const QString& invitation) override { shown = invitation; }
    std::optional<QString> RunJoinDialog() override { return join; }
};

// The invitation as a peer on this machine uses it.
Invitation OnLoopback(const QString& invitation) {
    QUrl url(invitation);
    url.setHost(QStringLiteral("127.0.0.1"));
    return ReadInvitation(url.toString()).value();
}

struct Window {
    SeededRandom random{11};
    ScriptedShell shell;
    ScriptedNetwork network;
    ui::MainWindow window{random, shell, shell};
    Window() { window.OfferNetworkPlay(network); }
    // Hosts a game from the network menu as the dialog answers `choice`:
    // the game hosted here, its server ticked by hand, or null.
    HostedHere* Host(const ui::HostChoice& choice) {
        network.host = choice;
        window.hostAction()->trigger();
        auto* hosted = dynamic_cast<HostedHere*>(window.mirror());
        if (hosted != nullptr) hosted->server().TickByHand();
        return hosted;
    }
};

TEST(HostedWindow, PlaysAWholeGameWithAPlayerWhoJoined) {
    Window w;
    SetupForm form = SetupForm::Defaults();
    form.playerCount = "3";
    form.way = "15";
    form.com = {false, false, true, false};
    form.names[0] = "<b>ここ</b>";
    const QTemporaryDir logs;
    const QString hostLog = logs.filePath(QStringLiteral("host.log")), joinedLog = logs.filePath(QStringLiteral("joined.log"));
    w.window.LogNetworkGames(hostLog);
    HostedHere* hosted = w.Host({form, {true, false, false, false}, false});
    ASSERT_NE(hosted, nullptr);
    ASSERT_FALSE(w.network.shown.isEmpty());
    EXPECT_EQ(&w.window.board()->screen(), &hosted->screen()) << "the board shows the hosted game";
    const Room& room = hosted->room();
    EXPECT_FALSE(room.game().Playing()) << "the game waits for the joined player";

    Silence silence;
    Joined joined(silence, OwnTexts());
    ASSERT_EQ(joined.LogTo(joinedLog), "");
    joined.Open(OnLoopback(w.network.shown), std::nullopt);
    ASSERT_TRUE(Until([&] { return room.game().Playing() && joined.seq() == room.seq(); }));
    EXPECT_EQ(joined.seat(), 1) << "the first seat not played here";
    EXPECT_EQ(room.game().state().PlayerNames[0], "<b>ここ</b>");
    EXPECT_EQ(room.game().state().PlayerCount, 3);
    EXPECT_EQ(room.game().state().SquareCount, 15);

    int pressesHere = 0, pressesThere = 0;
    for (int step = 0; step < 200'000 && !room.Over(); ++step) {
        ASSERT_TRUE(Until([&] { return joined.seq() == room.seq(); }));
        ASSERT_EQ(joined.hostScreen(), room.game().screen());
        ASSERT_EQ(hosted->hostScreen(), room.game().screen());
        const bool waits = room.game().screen().dieButton.enabled;
        const int player = room.Player();
        ASSERT_EQ(w.window.dieButton()->isEnabled(), waits && player == 0);
        ASSERT_EQ(joined.screen().dieButton.enabled, waits && player == 1);
        if (!waits) {
            hosted->server().RunTick();
        } else if (player == 0) {
            w.window.dieButton()->click();
            ++pressesHere;
        } else {
            const std::int64_t seq = room.seq();
            joined.PressDieButton();
            ASSERT_TRUE(Until([&] { return room.seq() != seq; })) << "the joined player's press was lost";
            ++pressesThere;
        }
    }
    ASSERT_TRUE(room.Over());
    ASSERT_TRUE(Until([&] { return joined.seq() == room.seq(); }));
    EXPECT_NE(w.window.shown().messageLine.text.find("優勝"), std::string::npos);
    EXPECT_GT(pressesHere, 3);
    EXPECT_GT(pressesThere, 3);

    // The two windows wrote the same log: every screen the host sent.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QByteArray log = read(hostLog);
    EXPECT_EQ(log.count('\n'), room.seq() + 1);
    EXPECT_TRUE(log.endsWith('\n'));
    EXPECT_EQ(read(joinedLog), log);
}

// A hosted game and the one engine it needs: the host's room, served by hand.
struct Host {
    SeededRandom random{5};
    std::unique_ptr<Room> room;
    std::unique_ptr<HostServer> server;
    explicit Host(const HostSetup& setup) : room(std::make_unique<Room>(NewRoomCode(), setup, random)) {
        server = std::make_unique<HostServer>(*room);
        server->TickByHand();
        EXPECT_EQ(server->Listen(QHostAddress::LocalHost, 0), "");
    }
    QString Invitation() const { return server->Invitation(QStringLiteral("127.0.0.1")); }
};

TEST(HostedWindow, AWindowWhoseHostIsLostPlaysItsOwnGameAndJoinsAnother) {
    Window w;
    HostSetup setup;
    setup.com = {false, true, false, false};
    auto first = std::make_unique<Host>(setup);
    w.network.join = first->Invitation();
    w.window.soundAction()->trigger();
    w.window.joinAction()->trigger();
    EXPECT_FALSE(w.window.soundAction()->isChecked()) << "the sound switch stays off";
    ASSERT_TRUE(Until([&] { return first->room->game().Playing() && w.window.mirror()->seq() == first->room->seq(); }));
    EXPECT_FALSE(w.window.gameAction(0)->isEnabled()) << "the host alone starts its games";

    first.reset();
    ASSERT_TRUE(Until([&] { return !w.window.mirror()->linked() && !w.shell.messageBoxes.empty(); }));
    EXPECT_EQ(w.shell.messageBoxes.back().first, "ホストとの接続が切れました。");
    EXPECT_EQ(w.window.shown().messageLine.text, "ホストとの接続が切れました。");
    EXPECT_FALSE(w.window.dieButton()->isEnabled());

    // F2: a game of the window's own.
    ASSERT_TRUE(w.window.gameAction(0)->isEnabled());
    w.shell.QueueDialog({});
    w.window.gameAction(0)->trigger();
    EXPECT_EQ(w.window.mirror(), nullptr);
    EXPECT_TRUE(w.window.game().Playing());
    EXPECT_EQ(&w.window.board()->screen(), &w.window.game().screen());
    EXPECT_TRUE(w.window.speedAction(0)->isEnabled());

    // And then another host's game.
    Host second(setup);
    w.network.join = second.Invitation();
    w.window.joinAction()->trigger();
    EXPECT_FALSE(w.window.game().Playing()) << "the window's own game stops";
    ASSERT_TRUE(Until([&] { return second.room->game().Playing() && w.window.mirror()->seq() == second.room->seq(); }));
    EXPECT_EQ(w.window.mirror()->hostScreen(), second.room->game().screen());
    EXPECT_EQ(&w.window.board()->screen(), &w.window.mirror()->screen());
}

// The hosting window's stop ends the hosted game: the window is back on a
// board of its own and the joined window is told its host is lost.
TEST(HostedWindow, StoppingTheHostedGameTellsTheJoinedWindow) {
    Window w;
    SetupForm form = SetupForm::Defaults();
    form.playerCount = "2";
    HostedHere* hosted = w.Host({form, {true, false, false, false}, true});
    ASSERT_NE(hosted, nullptr);
    Silence silence;
    Joined joined(silence, OwnTexts());
    QString note;
    QObject::connect(&joined, &Joined::Lost, [&note](const QString& told) { note = told; });
    joined.Open(OnLoopback(w.network.shown), std::nullopt);
    ASSERT_TRUE(Until([&] { return hosted->room().game().Playing() && joined.seq() == hosted->room().seq(); }));
    ASSERT_TRUE(w.window.gameAction(1)->isEnabled());
    w.window.gameAction(1)->trigger();
    EXPECT_EQ(w.window.mirror(), nullptr);
    EXPECT_EQ(&w.window.board()->screen(), &w.window.game().screen());
    EXPECT_FALSE(w.window.game().Playing());
    ASSERT_TRUE(Until([&] { return !note.isEmpty(); }));
    EXPECT_EQ(note, QStringLiteral("ホストとの接続が切れました。"));
}

// A joined player who drops: the window that hosts tells its own players
// in a message box, as every joined window is told, and after the minute
// the seat is kept the computer plays it.
TEST(HostedWindow, TellsItsPlayersOfAJoinedPlayerWhoDropped) {
    Window w;
    SetupForm form = SetupForm::Defaults();
    form.playerCount = "2";
    form.names[1] = "遠く";
    HostedHere* hosted = w.Host({form, {true, false, false, false}, false});
    ASSERT_NE(hosted, nullptr);
    {
        Silence silence;
        Joined joined(silence, OwnTexts());
        joined.Open(OnLoopback(w.network.shown), std::nullopt);
        ASSERT_TRUE(Until([&] { return hosted->room().game().Playing() && joined.seq() == hosted->room().seq(); }));
    }
    ASSERT_TRUE(Until([&] { return !w.shell.messageBoxes.empty(); }));
    EXPECT_EQ(w.shell.messageBoxes.back().first,
              "遠くさんの接続が切れました。60秒のうちに戻らなければ、以後はCOMが打ちます。");
    hosted->server().PassTime(kSeatKeptMs);
    ASSERT_TRUE(Until([&] { return w.shell.messageBoxes.size() == 2; }));
    EXPECT_EQ(w.shell.messageBoxes.back().first, "遠くさんが戻らないので、以後はCOMが打ちます。");
    EXPECT_TRUE(hosted->room().game().state().IsCom[1]);
}

// A pasted text that is no invitation changes nothing.
TEST(HostedWindow, NoInvitationJoinsNothing) {
    Window w;
    w.network.join = QStringLiteral("http://example/abc");
    w.window.joinAction()->trigger();
    EXPECT_EQ(w.window.mirror(), nullptr);
}

}  // namespace
}  // namespace masu::net
