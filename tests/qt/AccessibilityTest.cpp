// What a screen reader finds on the window: the painted board as one
// accessible child per thing a player reads, the events that announce its
// changes, the setup dialog's labels and keys; and a recorded game played
// again in the window, to the end of its draws.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>

#include "cli/GameOptions.h"
#include "ui/SetupDialog.h"
#include "tests/qt/QtTestSupport.h"
#include "ui/BoardAccessible.h"
#include "ui/Narration.h"

namespace masu {
namespace {

QAccessibleInterface* BoardInterface(ui::MainWindow& window) {
    return QAccessible::queryAccessibleInterface(window.board());
}

QString Name(QAccessibleInterface* item) { return item->text(QAccessible::Name); }
QString Description(QAccessibleInterface* item) { return item->text(QAccessible::Description); }

// An item's place on the board, from its place on the screen.
QRect OnBoard(ui::BoardWidget& board, QAccessibleInterface* item) {
    return item->rect().translated(-board.mapToGlobal(QPoint(0, 0)));
}

// A window on scripted draws and a scripted setup dialog; the test ticks it.
struct ScriptedDrawsWindow {
    ScriptedRandom random;
    ScriptedShell shell;
    ui::MainWindow window{random, shell, shell};
    ScriptedDrawsWindow() {
        window.loop().Hold();
        qttest::ShowActive(window);
    }
    // Starts a game of two people on 15 squares in seat order, every inner
    // square dealt `event`; with `computerFirst` the first seat is the
    // computer's.
    void StartTwoPeople(Event event, bool computerFirst = false) {
        shell.QueueDialog({true, [computerFirst](SetupForm& form) {
                               form.way = "15";
                               form.playerCount = "2";
                               form.shuffle = false;
                               form.com[0] = computerFirst;
                           }});
        for (int i = 1; i < 15; ++i) random.Push(DealDraw(event, 1));
        random.Push(FaceDraw(3));  // the die face shown at the start
        QTest::keyClick(&window, Qt::Key_F2);
    }
};

TEST(BoardAccessibility, TheIdleBoardListsItsSquaresPanelsLinesAndDie) {
    qttest::RealWindow w;
    ui::BoardWidget& board = *w.window.board();
    QAccessibleInterface* iface = BoardInterface(w.window);
    ASSERT_NE(iface, nullptr);
    // 31 squares, 4 panels, message line, info box, step counter, die; no
    // piece; then the die button, a real widget.
    ASSERT_EQ(iface->childCount(), 31 + 4 + 4 + 1);
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* item = iface->child(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(iface->indexOfChild(item), i);
        EXPECT_EQ(item->parent(), iface);
    }
    for (int i = 0; i <= 30; ++i) {
        QAccessibleInterface* square = iface->child(i);
        EXPECT_EQ(square->role(), QAccessible::StaticText);
        EXPECT_EQ(Name(square), QString());
        EXPECT_EQ(Description(square), QString::number(i));
    }
    EXPECT_EQ(OnBoard(board, iface->child(0)), QRect(8, 8, 65, 65));
    EXPECT_EQ(OnBoard(board, iface->child(15)), QRect(304, 128, 48, 48));
    EXPECT_EQ(OnBoard(board, iface->child(30)), QRect(472, 232, 64, 64));
    for (int i = 0; i < kMaxPlayers; ++i) {
        EXPECT_EQ(OnBoard(board, iface->child(31 + i)), QRect(8 + 144 * i, 304, 137, 65));
        EXPECT_EQ(Name(iface->child(31 + i)), QString());
    }
    const QRect fixed[] = {{96, 376, 393, 65}, {8, 376, 81, 65}, {192, 128, 201, 193}, {520, 376, 32, 32}};
    for (int i = 0; i < kMaxPlayers; ++i) EXPECT_EQ(OnBoard(board, iface->child(35 + i)), fixed[i]);
    QAccessibleInterface* die = iface->child(38);
    EXPECT_EQ(Name(die), QStringLiteral("さいころ"));
    EXPECT_EQ(Description(die), QString());  // grey until the first draw
    EXPECT_EQ(iface->child(39)->object(), w.window.dieButton());
    // The topmost thing under a point: the goal square, then the die button.
    EXPECT_EQ(iface->childAt(board.mapToGlobal(QPoint(500, 260)).x(), board.mapToGlobal(QPoint(500, 260)).y()),
              iface->child(30));
    const QPoint button = board.mapToGlobal(QPoint(530, 420));
    EXPECT_EQ(iface->childAt(button.x(), button.y())->object(), w.window.dieButton());
}

TEST(BoardAccessibility, AGameInProgressReadsAsItIsPainted) {
    ScriptedDrawsWindow w;
    w.StartTwoPeople(Event::RestOnce);
    ASSERT_TRUE(w.window.game().Playing());
    QAccessibleInterface* iface = BoardInterface(w.window);
    // 16 squares, 2 panels, 4 fixed items, 2 pieces, the die button.
    ASSERT_EQ(iface->childCount(), 16 + 2 + 4 + 2 + 1);
    EXPECT_EQ(Name(iface->child(0)), QStringLiteral("スタート"));
    for (int i = 1; i < 15; ++i) EXPECT_EQ(Name(iface->child(i)), QStringLiteral("一回休み")) << i;
    EXPECT_EQ(Name(iface->child(15)), QStringLiteral("ゴール"));
    EXPECT_EQ(OnBoard(*w.window.board(), iface->child(15)), QRect(288, 120, 64, 64));
    // Each line break shown is one LF.
    EXPECT_EQ(Name(iface->child(16)), QStringLiteral("MAN プレーヤー1\n位置: 0  休: 0"));
    EXPECT_EQ(Name(iface->child(17)), QStringLiteral("MAN プレーヤー2\n位置: 0  休: 0"));
    EXPECT_EQ(Name(iface->child(18)), QStringLiteral("プレーヤー1さんの番です。\nサイコロをふって下さい。"));
    EXPECT_EQ(Name(iface->child(19)), QStringLiteral("難易度: 普通\n1ターン目\n"));
    EXPECT_EQ(Name(iface->child(20)), QString());
    EXPECT_EQ(Description(iface->child(21)), QStringLiteral("3"));
    const QString pieces[] = {QStringLiteral("赤のコマ"), QStringLiteral("青のコマ")};
    const QRect places[] = {{8, 8, 32, 32}, {40, 8, 32, 32}};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* piece = iface->child(22 + i);
        EXPECT_EQ(piece->role(), QAccessible::Graphic);
        EXPECT_EQ(Name(piece), pieces[i]);
        EXPECT_EQ(Description(piece), QStringLiteral("0"));
        EXPECT_EQ(OnBoard(*w.window.board(), piece), places[i]);
    }
    EXPECT_EQ(iface->child(24)->object(), w.window.dieButton());
}

// What the board would announce after each call into the game. The
// offscreen platform has no reader to hear the events themselves (the test
// of the real program does), so the test takes the changes as Sync() takes
// them while a reader listens.
struct Announcements {
    ui::MainWindow& window;
    std::vector<ui::BoardAccessible::Change> heard;

    ui::BoardAccessible& Board() { return dynamic_cast<ui::BoardAccessible&>(*BoardInterface(window)); }
    // Reads every item's texts, as a reader that reviews the whole board.
    void ReadBoard() {
        QAccessibleInterface* board = BoardInterface(window);
        for (int i = 0; i < board->childCount(); ++i) {
            Name(board->child(i));
            Description(board->child(i));
        }
    }
    void Take() {
        for (ui::BoardAccessible::Change& change : Board().TakeChanges()) heard.push_back(std::move(change));
    }
    void Ticks(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            window.Tick();
            Take();
        }
        ASSERT_TRUE(done());
    }
    // The names (or descriptions) heard of one kind.
    std::vector<QString> Of(QAccessible::Event type, bool descriptions = false) const {
        std::vector<QString> texts;
        for (const auto& change : heard)
            if (change.type == type) texts.push_back(descriptions ? change.texts.description : change.texts.name);
        return texts;
    }
};

TEST(BoardAnnouncements, EveryChangeIsAnnouncedOnceAsItHappens) {
    ScriptedDrawsWindow w;
    Announcements said{w.window, {}};
    said.Take();
    ASSERT_TRUE(said.heard.empty());
    said.ReadBoard();
    w.StartTwoPeople(Event::RestOnce);
    said.Take();
    said.ReadBoard();  // the pieces that came

    // Squares 16 to 30 and panels 2 and 3 went; the two pieces came.
    using Kind = ui::BoardAccessible::Kind;
    std::vector<ui::BoardAccessible::Key> gone;
    for (int i = 16; i <= 30; ++i) gone.push_back({Kind::Square, i});
    gone.insert(gone.end(), {{Kind::Panel, 2}, {Kind::Panel, 3}});
    std::vector<ui::BoardAccessible::Key> goneHeard;
    for (const auto& change : said.heard)
        if (change.type == QAccessible::ObjectDestroyed) goneHeard.push_back(change.key);
    EXPECT_EQ(goneHeard, gone);
    EXPECT_EQ(said.Of(QAccessible::ObjectCreated),
              (std::vector<QString>{QStringLiteral("赤のコマ"), QStringLiteral("青のコマ")}));
    EXPECT_EQ(said.Of(QAccessible::ObjectCreated, true),
              (std::vector<QString>{QStringLiteral("0"), QStringLiteral("0")}));
    std::vector<QString> named{QStringLiteral("スタート")};
    named.insert(named.end(), 14, QStringLiteral("一回休み"));
    named.insert(named.end(), {QStringLiteral("ゴール"), QStringLiteral("MAN プレーヤー1\n位置: 0  休: 0"),
                               QStringLiteral("MAN プレーヤー2\n位置: 0  休: 0"),
                               QStringLiteral("プレーヤー1さんの番です。\nサイコロをふって下さい。"),
                               QStringLiteral("難易度: 普通\n1ターン目\n")});
    EXPECT_EQ(said.Of(QAccessible::NameChanged), named);
    EXPECT_EQ(said.Of(QAccessible::DescriptionChanged, true), std::vector<QString>{QStringLiteral("3")});
    // Told as it happens, in one notification: whose turn, then what the
    // die button does now (which the message's second line only asks for).
    EXPECT_EQ(said.Of(QAccessible::ObjectShow),
              (std::vector<QString>{QStringLiteral("プレーヤー1さんの番です。\nさいころ")}));
    // The newest notification is the one child of the message line, a
    // status line (whose notifications a screen reader says without their
    // role); the point reads as the line itself.
    QAccessibleInterface* iface = BoardInterface(w.window);
    ASSERT_EQ(iface->childCount(), 16 + 2 + 4 + 2 + 1);
    QAccessibleInterface* message = iface->child(18);
    EXPECT_EQ(message->role(), QAccessible::StatusBar);
    ASSERT_EQ(message->childCount(), 1);
    QAccessibleInterface* told = message->child(0);
    EXPECT_EQ(told->role(), QAccessible::Notification);
    EXPECT_EQ(told->parent(), message);
    EXPECT_EQ(message->indexOfChild(told), 0);
    EXPECT_EQ(Name(told), QStringLiteral("プレーヤー1さんの番です。\nさいころ"));
    EXPECT_EQ(OnBoard(*w.window.board(), told), QRect(96, 376, 393, 65));
    const QPoint line = w.window.board()->mapToGlobal(QPoint(100, 380));
    EXPECT_EQ(iface->childAt(line.x(), line.y()), message);
    EXPECT_EQ(iface->child(24)->object(), w.window.dieButton());

    // A roll of two: the die and the counter, then the piece square by
    // square, then the landing.
    said.heard.clear();
    w.random.Push({FaceDraw(2), kPlainRoll});
    for (int press = 0; press < 2; ++press) {
        QTest::keyClick(&w.window, Qt::Key_Return);
        said.Take();
    }
    said.Ticks([&] { return w.window.game().state().OkAction != AfterOk::Nothing; });
    EXPECT_EQ(said.Of(QAccessible::DescriptionChanged),
              (std::vector<QString>{QStringLiteral("さいころ"), QStringLiteral("赤のコマ"), QStringLiteral("赤のコマ")}));
    EXPECT_EQ(said.Of(QAccessible::DescriptionChanged, true),
              (std::vector<QString>{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(said.Of(QAccessible::NameChanged),
              (std::vector<QString>{QStringLiteral("2"), QStringLiteral("1"),
                                    QStringLiteral("\"一回休み\"マスに止まりました。"), QStringLiteral("0")}));
    // Told as it happens: the button that now stops the die; the result as
    // the counter first shows it (not its count down, nor the button that
    // nobody may press while the piece walks), then the square's event as
    // the piece lands. Each is a notification of its own.
    EXPECT_EQ(said.Of(QAccessible::ObjectShow),
              (std::vector<QString>{QStringLiteral("停止"), QStringLiteral("2"), QStringLiteral("一回休み")}));
    std::set<ui::BoardAccessible::Key> notifications;
    for (const auto& change : said.heard)
        if (change.type == QAccessible::ObjectShow) notifications.insert(change.key);
    EXPECT_EQ(notifications.size(), 3u);
    EXPECT_EQ(said.heard.size(), 10u);
    // The child is now the newest; the first keeps its own text for a
    // reader that is still catching up.
    EXPECT_EQ(Name(message->child(0)), QStringLiteral("一回休み"));
    EXPECT_EQ(message->child(0)->role(), QAccessible::Notification);
    EXPECT_TRUE(told->isValid());
    EXPECT_EQ(Name(told), QStringLiteral("プレーヤー1さんの番です。\nさいころ"));
}

TEST(BoardAnnouncements, WhatNoReaderReadIsNotToldAsItChanges) {
    ScriptedDrawsWindow w;
    Announcements said{w.window, {}};
    w.StartTwoPeople(Event::RestOnce);
    w.random.Push({FaceDraw(2), kPlainRoll});
    for (int press = 0; press < 2; ++press) {
        QTest::keyClick(&w.window, Qt::Key_Return);
        said.Take();
    }
    said.Ticks([&] { return w.window.game().state().OkAction != AfterOk::Nothing; });
    // Only what a listener hears wherever the focus is: no square, panel,
    // line or piece was read, so none is told when it changes or comes.
    for (const auto& change : said.heard) EXPECT_EQ(change.type, QAccessible::ObjectShow);
    EXPECT_FALSE(said.heard.empty());

    // The message line once read is told from then on; the rest stays quiet.
    QAccessibleInterface* line = BoardInterface(w.window)->child(18);
    EXPECT_EQ(Name(line), QStringLiteral("\"一回休み\"マスに止まりました。"));
    said.heard.clear();
    said.Ticks([&] { return w.window.game().state().CurrentPlayer == 1; });
    std::vector<ui::BoardAccessible::Key> changed;
    for (const auto& change : said.heard)
        if (change.type != QAccessible::ObjectShow) changed.push_back(change.key);
    EXPECT_EQ(changed, (std::vector<ui::BoardAccessible::Key>{{ui::BoardAccessible::Kind::Message, 0}}));
}

TEST(BoardAnnouncements, ATurnIsToldAsItGoes) {
    // The computer rolls three and lands on the square's event: its roll as
    // the die stops (whose turn it is goes without saying: two play), the
    // event as it lands, where the pieces went once they are there, then
    // the person's own turn (one person plays: the die button says it is
    // theirs). The person rolls three too: the same.
    const struct {
        Event event;
        std::vector<QString> watched, own;
    } cases[] = {
        {Event::Back1,
         {QStringLiteral("3"), QStringLiteral("一マス戻る"), QStringLiteral("2マス目へ"), QStringLiteral("さいころ")},
         {QStringLiteral("停止"), QStringLiteral("3"), QStringLiteral("一マス戻る"), QStringLiteral("2マス目へ")}},
        // No piece moves: the computer's rest that follows, one line, is told at once.
        {Event::RestOnce, {QStringLiteral("3"), QStringLiteral("一回休み"), QStringLiteral("さいころ")},
         {QStringLiteral("停止"), QStringLiteral("3"), QStringLiteral("一回休み"),
          QStringLiteral("プレーヤー1さんはお休みです。")}},
        // Only the pieces that moved: the other stands on the start.
        {Event::AllBack3,
         {QStringLiteral("3"), QStringLiteral("全員三マス戻る"), QStringLiteral("0マス目へ"), QStringLiteral("さいころ")},
         {QStringLiteral("停止"), QStringLiteral("3"), QStringLiteral("全員三マス戻る"), QStringLiteral("0マス目へ")}},
    };
    for (const auto& c : cases) {
        ScriptedDrawsWindow w;
        Announcements said{w.window, {}};
        w.StartTwoPeople(c.event, true);
        w.random.Push({FaceDraw(3), kPlainRoll});
        said.Take();
        EXPECT_TRUE(said.Of(QAccessible::ObjectShow).empty()) << "the computer's turn is told from its roll";
        said.Ticks([&] { return w.window.game().state().CurrentPlayer == 1; });
        EXPECT_EQ(said.Of(QAccessible::ObjectShow), c.watched) << Number(c.event);

        said.heard.clear();
        w.random.Push({FaceDraw(3), kPlainRoll});
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(&w.window, Qt::Key_Return);
            said.Take();
        }
        said.Ticks([&] { return w.window.game().state().CurrentPlayer != 1; });
        EXPECT_EQ(said.Of(QAccessible::ObjectShow), c.own) << Number(c.event);
    }
}

TEST(BoardAnnouncements, TheEndOfABlankTurnIsTold) {
    // The first player lands on "全マス空白一回": every square blank until
    // the end of their next turn, when the squares are back.
    ScriptedDrawsWindow w;
    Announcements said{w.window, {}};
    w.StartTwoPeople(Event::BlankTurn);
    std::vector<std::vector<QString>> turns;
    for (const int face : {3, 3, 1}) {
        said.heard.clear();
        w.random.Push({FaceDraw(face), kPlainRoll});
        const int player = w.window.game().state().CurrentPlayer;
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(&w.window, Qt::Key_Return);
            said.Take();
        }
        said.Ticks([&] { return w.window.game().state().CurrentPlayer != player; });
        turns.push_back(said.Of(QAccessible::ObjectShow));
    }
    const QString back = QStringLiteral("マスが元に戻りました。");
    for (int turn = 0; turn < 2; ++turn)
        EXPECT_EQ(std::count(turns[turn].begin(), turns[turn].end(), back), 0) << turn;
    // Told as the turn ends, before the next one begins.
    EXPECT_EQ(turns[2].back(), back + QStringLiteral("\nプレーヤー2さんの番です。\nさいころ"));
}

TEST(BoardAnnouncements, AtTheFastSpeedWatchedTurnsArePassedOverWhileSpeechIsBehind) {
    // Three computers, each turn a roll of three onto "一マス戻る", each
    // roll told with the player's name. The clock stands still, so what the
    // first turn told is still being said: at the fast speed the turns that
    // follow are passed over until it has been said; at the normal speed
    // every turn is told all the same.
    const auto turn = [](int player, int square) {
        return std::vector<QString>{QStringLiteral("プレーヤー%1: 3").arg(player), QStringLiteral("一マス戻る"),
                                    QStringLiteral("%1マス目へ").arg(square)};
    };
    const struct {
        SpeedMenu speed;
        std::vector<std::vector<QString>> turns;
    } cases[] = {
        {SpeedMenu::Fast, {turn(1, 2), {}, {}, turn(1, 4)}},
        {SpeedMenu::Normal, {turn(1, 2), turn(2, 2), turn(3, 2), turn(1, 4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Index(c.speed));
        std::int64_t now = 0;
        ui::SetSpeechClock([&now] { return now; });
        ScriptedDrawsWindow w;
        Announcements said{w.window, {}};
        w.window.speedAction(Index(c.speed))->trigger();
        w.shell.QueueDialog({true, [](SetupForm& form) {
                                 form.way = "15";
                                 form.playerCount = "3";
                                 form.shuffle = false;
                                 form.com[0] = form.com[1] = form.com[2] = true;
                             }});
        for (int i = 1; i < 15; ++i) w.random.Push(DealDraw(Event::Back1, 1));
        w.random.Push(FaceDraw(3));
        QTest::keyClick(&w.window, Qt::Key_F2);
        std::vector<std::vector<QString>> turns;
        for (int number = 0; number < 4; ++number) {
            if (number == 3) now += 10'000;  // what was told has long been said
            said.heard.clear();
            w.random.Push({FaceDraw(3), kPlainRoll});
            const int player = w.window.game().state().CurrentPlayer;
            said.Ticks([&] { return w.window.game().state().CurrentPlayer != player; });
            turns.push_back(said.Of(QAccessible::ObjectShow));
        }
        ui::SetSpeechClock({});
        EXPECT_EQ(turns, c.turns);
    }
}

TEST(BoardAnnouncements, WhatHappensBehindADialogWaitsForTheWindowToHaveTheFocusBack) {
    ScriptedDrawsWindow w;
    Announcements said{w.window, {}};
    EXPECT_FALSE(said.Board().awaitingWindow());
    QDialog dialog(&w.window);
    qttest::ShowActive(dialog);
    EXPECT_TRUE(said.Board().awaitingWindow());
    dialog.hide();
    qttest::ShowActive(w.window);
    QCoreApplication::processEvents();
    EXPECT_FALSE(said.Board().awaitingWindow());
}

TEST(BoardAnnouncements, TheWholeBoardOnRequestSaysWhereEveryPieceStands) {
    ScriptedDrawsWindow w;
    Announcements said{w.window, {}};
    const ui::Narration narration(w.window.game().screen());
    EXPECT_EQ(narration.Board(w.window.game().texts()), QString());  // no game yet
    w.StartTwoPeople(Event::RestOnce);
    w.random.Push({FaceDraw(2), kPlainRoll});
    QTest::keyClick(&w.window, Qt::Key_Return);
    QTest::keyClick(&w.window, Qt::Key_Return);
    said.Ticks([&] { return w.window.game().state().CurrentPlayer == 1; });
    // Each panel with the event its piece stands on, whose turn, the info box.
    EXPECT_EQ(narration.Board(w.window.game().texts()),
              QStringLiteral("MAN プレーヤー1 位置: 2  休: 1、一回休み\nMAN プレーヤー2 位置: 0  休: 0\n"
                             "プレーヤー2さんの番です。\n難易度: 普通 1ターン目"));
    // F4 asks for it; while no reader listens it is never worked out.
    said.heard.clear();
    QTest::keyClick(&w.window, Qt::Key_F4);
    said.Take();
    EXPECT_TRUE(said.Of(QAccessible::ObjectShow).empty());
    // Asked for, it is a notification of its own, after what the board tells.
    said.Board().AddAnnouncement(QStringLiteral("asked"));
    said.Take();
    EXPECT_EQ(said.Of(QAccessible::ObjectShow), std::vector<QString>{QStringLiteral("asked")});
}

TEST(BoardAnnouncements, NothingIsWorkedOutWhileNoReaderListens) {
    ASSERT_FALSE(QAccessible::isActive());
    ScriptedDrawsWindow w;
    Announcements said{w.window, {}};
    said.ReadBoard();
    w.StartTwoPeople(Event::RestOnce);
    // No Sync() compared the board: the changes since it was made are all
    // still there.
    said.Take();
    EXPECT_EQ(said.Of(QAccessible::ObjectCreated).size(), 2u);

    // A reader that starts listening takes the board as it finds it.
    w.random.Push({FaceDraw(2), kPlainRoll});
    QTest::keyClick(&w.window, Qt::Key_Return);
    QTest::keyClick(&w.window, Qt::Key_Return);
    ASSERT_TRUE(qttest::TickUntil(w.window, [&] { return w.window.game().state().OkAction != AfterOk::Nothing; }));
    said.heard.clear();
    QAccessible::setActive(true);
    QAccessible::setActive(false);
    said.Take();
    EXPECT_TRUE(said.heard.empty());
    QAccessibleInterface* iface = BoardInterface(w.window);
    EXPECT_EQ(Name(iface->child(18)), QStringLiteral("\"一回休み\"マスに止まりました。"));
    EXPECT_EQ(Description(iface->child(22)), QStringLiteral("2"));
}

TEST(SetupDialogAccessibility, ListsAreLabelledSeatsNamedAndTabReadsInOrder) {
    ui::SetupDialog dialog(SetupForm::Defaults());
    qttest::ShowActive(dialog);
    // Each list's caption reads with the value chosen, as the arrow keys
    // change it.
    const auto label = [](QWidget* control) {
        const auto labels = QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label);
        return labels.size() == 1 ? labels.front().first->text(QAccessible::Name) : QStringLiteral("(no one label)");
    };
    const struct {
        QComboBox* list;
        QString caption, value, below;
    } lists[] = {{dialog.wayList(), QStringLiteral("マス数(W):"), QStringLiteral("30"), QStringLiteral("15")},
                 {dialog.playerCountList(), QStringLiteral("人数(P):"), QStringLiteral("4"), QStringLiteral("2")},
                 {dialog.difficultyList(), QStringLiteral("難易度(D):"), QStringLiteral("普通"),
                  QStringLiteral("易しい")}};
    for (const auto& l : lists) {
        EXPECT_EQ(label(l.list), l.caption + u' ' + l.value);
        l.list->setFocus();
        QTest::keyClick(l.list, Qt::Key_Home);
        EXPECT_EQ(label(l.list), l.caption + u' ' + l.below);
        QTest::keyClick(l.list, Qt::Key_End);  // all four seats again
    }
    // Each seat's name box is named after its colour; its MAN button, where
    // Tab enters the row, after the seat's name, or colour while it has none.
    const QString colours[] = {QStringLiteral("赤"), QStringLiteral("青"), QStringLiteral("黄"), QStringLiteral("緑")};
    for (int i = 0; i < kMaxPlayers; ++i) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.nameEdit(i))->text(QAccessible::Name), colours[i]);
        EXPECT_EQ(label(dialog.manButton(i)), QStringLiteral("プレーヤー%1").arg(i + 1));
    }
    dialog.nameEdit(1)->setText(QStringLiteral("ハナコ"));
    EXPECT_EQ(label(dialog.manButton(1)), QStringLiteral("ハナコ"));
    dialog.nameEdit(1)->clear();
    EXPECT_EQ(label(dialog.manButton(1)), QStringLiteral("青"));

    // Tab reads the dialog as it is laid out: the lists, the two buttons,
    // each seat's kind and name, the shuffle box, and round again.
    std::vector<QWidget*> order{dialog.wayList(), dialog.playerCountList(), dialog.difficultyList()};
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) order.push_back(button);
    for (int i = 0; i < kMaxPlayers; ++i) {
        order.push_back(dialog.manButton(i));
        order.push_back(dialog.nameEdit(i));
    }
    order.push_back(dialog.shuffleBox());
    order.push_back(dialog.wayList());
    dialog.wayList()->setFocus();
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
    ASSERT_EQ(qobject_cast<QPushButton*>(order[3])->text(), QStringLiteral("OK"));
}

TEST(SetupDialogAccessibility, TabEntersASeatRowOnItsChosenKind) {
    // A computer's seat, as the last setup or F3 may fill it in: Tab and
    // Shift+Tab enter its row on COM, the button that holds, each way.
    SetupForm form = SetupForm::Defaults();
    form.com[1] = true;
    ui::SetupDialog dialog(form);
    qttest::ShowActive(dialog);
    dialog.nameEdit(0)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.comButton(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.nameEdit(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.comButton(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.nameEdit(0));
    // Space there keeps the seat the computer's.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(dialog.comButton(1)->isChecked());
}

// Captures what the window writes on standard error.
struct ErrorOutput {
    std::ostringstream text;
    std::streambuf* before = std::cerr.rdbuf(text.rdbuf());
    ~ErrorOutput() { std::cerr.rdbuf(before); }
};

TEST(Replay, AGameWhoseDrawsRunOutStopsAndTheWindowGoesOn) {
    ScriptedDrawsWindow w;
    w.StartTwoPeople(Event::RestOnce);
    ASSERT_EQ(w.random.Remaining(), 0u);
    ErrorOutput err;
    QTest::keyClick(&w.window, Qt::Key_Return);  // the die spins: no draw
    QTest::keyClick(&w.window, Qt::Key_Return);  // the roll finds none
    const Game& game = w.window.game();
    EXPECT_FALSE(game.Playing());
    EXPECT_EQ(game.screen().messageLine, "ゲームは中止されました。");
    EXPECT_TRUE(w.window.gameAction(0)->isEnabled());
    EXPECT_FALSE(w.window.dieButton()->isEnabled());
    EXPECT_EQ(err.text.str(),
              "masumeguri: the scripted random draws ran out after 15 draws; the game is stopped\n");

    // Out of draws at the start: the game does not start, and says why.
    err.text.str("");
    w.shell.QueueDialog({true, nullptr});
    QTest::keyClick(&w.window, Qt::Key_F2);
    EXPECT_FALSE(game.Playing());
    EXPECT_EQ(err.text.str(),
              "masumeguri: the scripted random draws ran out after 15 draws; the game cannot start\n");
    w.window.Tick();  // ticks go on harmlessly
}

TEST(Replay, TheDrawsOptionNamesAFile) {
    const char* good[] = {"masumeguri", "--draws", "game.draws"};
    cli::ParsedOptions parsed = cli::ParseGameOptions(3, good);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.drawsPath, "game.draws");
    const char* joined[] = {"masumeguri", "--draws=a b"};
    EXPECT_EQ(cli::ParseGameOptions(2, joined).options.drawsPath, "a b");
    for (const char* bad : {"--draws", "--draws="}) {
        const char* argv[] = {"masumeguri", bad};
        EXPECT_NE(cli::ParseGameOptions(2, argv).error.find("--draws"), std::string::npos) << bad;
    }
}

TEST(Replay, ABadDrawsFileIsOneLineAndExitStatusTwoBeforeAnyWindow) {
    QTemporaryFile bad;
    ASSERT_TRUE(bad.open());
    bad.write("0.25 0.5\n0.75 1.5 0.1\n");
    bad.close();
    const QString missing = bad.fileName() + QStringLiteral(".none");
    const std::pair<QString, QString> cases[] = {
        {bad.fileName(), QStringLiteral("number 4 (line 2) is '1.5'")},
        {missing, QStringLiteral("cannot read the draws file '") + missing + u'\''},
    };
    for (const auto& [path, expected] : cases) {
        QProcess game;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        game.setProcessEnvironment(environment);  // a window would open and stay
        game.start(QStringLiteral(MASU_EXECUTABLE), {QStringLiteral("--draws"), path});
        ASSERT_TRUE(game.waitForFinished(30000)) << path.toStdString();
        const QString err = QString::fromUtf8(game.readAllStandardError());
        EXPECT_EQ(game.exitCode(), 2);
        EXPECT_TRUE(err.startsWith(QStringLiteral("masumeguri: "))) << err.toStdString();
        EXPECT_TRUE(err.contains(expected)) << err.toStdString();
        EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
    }
}

}  // namespace
}  // namespace masu
