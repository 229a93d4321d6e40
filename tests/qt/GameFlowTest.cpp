// Games driven through the real window: started from the menu key through
// the dialog, a person's turn from the roll to the next seat, a stop, and a
// name that looks like markup.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "ui/SetupDialog.h"
#include "tests/qt/QtTestSupport.h"

namespace masu {
namespace {

using qttest::PixelAt;

// Panel i's place on the board.
QRect PanelRect(int i) { return QRect(8 + 144 * i, 304, 137, 65); }

TEST(GameStart, F2OpensTheDialogAndItsOkStartsTheGame) {
    qttest::RealWindow w;
    QString title;
    qttest::AnswerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<ui::SetupDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Return);  // OK is the default button
    });
    QTest::keyClick(&w.window, Qt::Key_F2);
    EXPECT_EQ(title, QStringLiteral("ゲーム開始"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const Game& game = w.window.game();
    ASSERT_TRUE(game.Playing());
    EXPECT_EQ(game.state().PlayerCount, 4);
    EXPECT_FALSE(w.window.gameAction(0)->isEnabled());
    EXPECT_TRUE(w.window.gameAction(1)->isEnabled());
    EXPECT_FALSE(w.window.gameAction(2)->isEnabled());
    EXPECT_TRUE(w.window.dieButton()->isEnabled());  // every seat is a person
    EXPECT_EQ(w.window.dieButton()->text(), QStringLiteral("さいころ"));

    const QImage board = qttest::Painted(*w.window.board());
    const QPoint starts[4] = {{8, 8}, {40, 8}, {8, 40}, {40, 40}};
    for (int i = 0; i < kMaxPlayers; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(qttest::PieceShownAt(board, i, starts[i]));
        const bool current = i == game.state().CurrentPlayer;
        EXPECT_EQ(PixelAt(board, PanelRect(i).right(), PanelRect(i).bottom()),
                  qttest::ToQColor(PlayerColor(i, current)));
    }
    EXPECT_NE(PixelAt(board, 536, 392), QColor(128, 128, 128));  // the die is drawn
}

// A two-seat game of people without shuffling, on seeded dealing.
struct TwoPeople : testing::Test {
    qttest::ScriptedWindow w;
    ScriptedRandom roll;

    void SetUp() override {
        w.shell.QueueDialog({true, [](SetupForm& form) {
                                 form.playerCount = "2";
                                 form.shuffle = false;
                             }});
        QTest::keyClick(&w.window, Qt::Key_F2);
        ASSERT_TRUE(w.window.game().Playing());
        GameProbe(w.window).game().SetRandom(roll);
    }
    const Screen& screen() { return w.window.game().screen(); }
};

TEST_F(TwoPeople, ATurnRunsFromTheRollToTheNextSeat) {
    const Game& game = w.window.game();
    // A blank square where the roll ends.
    GameProbe(w.window).screen().squares[4].tag = std::to_string(Number(Event::Blank));
    roll.Push({0.5, 0.5});             // a four, no rare roll
    QPushButton* die = w.window.dieButton();

    QTest::keyClick(&w.window, Qt::Key_Return);
    EXPECT_EQ(die->text(), QStringLiteral("停止"));
    EXPECT_TRUE(die->isEnabled());
    w.window.Tick();
    QTest::mouseClick(die, Qt::LeftButton);
    EXPECT_EQ(die->text(), QStringLiteral("さいころ"));
    EXPECT_FALSE(die->isEnabled());
    EXPECT_EQ(screen().stepCounter, "4");
    EXPECT_EQ(roll.Remaining(), 0u);

    for (int i = 0; i < 8; ++i) w.window.Tick();  // one square
    QImage board = qttest::Painted(*w.window.board());
    EXPECT_TRUE(qttest::PieceShownAt(board, 0, {80, 16}));
    EXPECT_EQ(PixelAt(board, 80 + 45, 16 + 45), qttest::ToQColor(PlayerColor(0, false)));
    EXPECT_EQ(PixelAt(board, 8 + 60, 8 + 60), QColor(Qt::white));  // the start is lit no more
    EXPECT_EQ(screen().stepCounter, "3");

    ASSERT_TRUE(qttest::TickUntil(w.window, [&] { return die->text() == QStringLiteral("OK"); }));
    EXPECT_FALSE(die->isEnabled());  // the landing is confirmed by itself
    EXPECT_EQ(screen().messageLine, "空白マスに止まりました。");
    board = qttest::Painted(*w.window.board());
    EXPECT_TRUE(qttest::PieceShownAt(board, 0, {248, 16}));

    ASSERT_TRUE(qttest::TickUntil(w.window, [&] { return game.state().CurrentPlayer == 1; }, 20));
    EXPECT_EQ(screen().messageLine, "プレーヤー2さんの番です。\n\rサイコロをふって下さい。");
    EXPECT_TRUE(die->isEnabled());
    EXPECT_EQ(die->text(), QStringLiteral("さいころ"));
    board = qttest::Painted(*w.window.board());
    EXPECT_EQ(PixelAt(board, PanelRect(0).right(), PanelRect(0).bottom()),
              qttest::ToQColor(PlayerColor(0, false)));
    EXPECT_EQ(PixelAt(board, PanelRect(1).right(), PanelRect(1).bottom()),
              qttest::ToQColor(PlayerColor(1, true)));
}

TEST_F(TwoPeople, F5StopsTheGameAndLeavesTheBoard) {
    roll.Push({0.5, 0.5});  // the stop rolls the spinning die once
    QTest::keyClick(&w.window, Qt::Key_Return);
    ASSERT_EQ(w.window.dieButton()->text(), QStringLiteral("停止"));
    QTest::keyClick(&w.window, Qt::Key_F5);

    EXPECT_FALSE(w.window.game().Playing());
    EXPECT_EQ(screen().messageLine, "ゲームは中止されました。");
    EXPECT_EQ(w.window.dieButton()->text(), QStringLiteral("さいころ"));
    EXPECT_FALSE(w.window.dieButton()->isEnabled());
    EXPECT_TRUE(w.window.gameAction(0)->isEnabled());
    EXPECT_FALSE(w.window.gameAction(1)->isEnabled());
    EXPECT_TRUE(w.window.gameAction(2)->isEnabled());
    const QImage board = qttest::Painted(*w.window.board());
    EXPECT_TRUE(qttest::PieceShownAt(board, 0, {8, 8}));  // no piece moved
    EXPECT_TRUE(qttest::PieceShownAt(board, 1, {40, 8}));

    // Neither the die button nor the stop item answers any more.
    QTest::keyClick(&w.window, Qt::Key_Return);
    QTest::keyClick(&w.window, Qt::Key_F5);
    EXPECT_EQ(screen().messageLine, "ゲームは中止されました。");
    // F3 offers the same conditions again.
    QTest::keyClick(&w.window, Qt::Key_F3);
    EXPECT_EQ(w.shell.dialogsShown.size(), 2u);
}

// Ink of the first text line of panel i, whatever its background.
int FirstLineInk(const QImage& board, int i) {
    const QRect line = PanelRect(i).adjusted(0, 0, 0, -50);
    return qttest::InkPixels(board, line, PixelAt(board, line.right(), line.top()));
}

TEST(HostileName, IsShownAsTyped) {
    qttest::RealWindow w;
    qttest::AnswerModal([](QWidget* modal) {
        auto* dialog = qobject_cast<ui::SetupDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        const char* names[2] = {"<b>x</b>", "x"};
        for (int i = 0; i < 2; ++i) {
            QLineEdit* edit = dialog->nameEdit(i);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromUtf8(names[i]));
        }
        QTest::mouseClick(dialog->shuffleBox(), Qt::LeftButton);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QTest::keyClick(&w.window, Qt::Key_F2);
    const Screen& screen = w.window.game().screen();
    ASSERT_TRUE(w.window.game().Playing());
    EXPECT_EQ(screen.panels[0].caption.text.substr(0, 13), "MAN <b>x</b>\n");
    EXPECT_EQ(screen.messageLine.text.substr(0, 8), "<b>x</b>");
    // Read as markup the first panel would show a lone bold "x", as much ink
    // as the second panel's plain "x".
    const QImage board = qttest::Painted(*w.window.board());
    EXPECT_GT(FirstLineInk(board, 0), FirstLineInk(board, 1) * 3 / 2);
}

}  // namespace
}  // namespace masu
