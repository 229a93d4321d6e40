// The board widget paints the screen model: die faces, layering, text as
// plain text cut at its label, and repaints of only what changed.
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include "tests/qt/QtTestSupport.h"
#include "ui/Look.h"

namespace masu {
namespace {

using qttest::PixelAt;

// A window whose model the test writes directly; the board shows it after
// Sync().
struct Board : testing::Test {
    qttest::ScriptedWindow w;
    Screen& screen() { return GameProbe(w.window).screen(); }
    QImage Paint() {
        w.window.board()->Sync();
        return qttest::Painted(*w.window.board());
    }
    // Lets the pending repaints happen, so the next Sync starts afresh.
    void Flush() {
        w.window.board()->repaint();
        ASSERT_TRUE(w.window.board()->PendingRegion().isEmpty());
    }
};

TEST_F(Board, DrawsEachDieFace) {
    const QColor red(255, 0, 0), blue(0, 0, 255), black(Qt::black), white(Qt::white);
    struct Face {
        int face;
        QColor pipColor;
        const char* pips;  // column by column, top to bottom
    };
    const Face faces[] = {
        {1, red, "000010000"},   {1, blue, "000010000"},  {2, black, "100000001"},
        {4, black, "101000101"}, {6, black, "111000111"}, {7, black, "111010111"},
        {0, black, "000000000"}, {8, black, "000000000"},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.face);
        screen().die = {true, f.face, {static_cast<std::uint8_t>(f.pipColor.red()), 0,
                                            static_cast<std::uint8_t>(f.pipColor.blue())}};
        const QImage board = Paint();
        const QPoint die(520, 376);
        for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            EXPECT_EQ(PixelAt(board, die.x() + corner.x(), die.y() + corner.y()), black);
        EXPECT_EQ(PixelAt(board, die.x() + 11, die.y() + 11), white);  // between the pips
        for (int i = 0; i < 9; ++i) {
            const int x = die.x() + (i / 3) * 10 + 6, y = die.y() + (i % 3) * 10 + 6;
            const QColor expected = f.pips[i] == '1' ? f.pipColor : white;
            EXPECT_EQ(PixelAt(board, x, y), expected) << "pip " << i;
            EXPECT_EQ(PixelAt(board, x + 2, y), expected) << "pip " << i;
            EXPECT_EQ(PixelAt(board, x + 4, y), white) << "pip " << i;
        }
    }
}

TEST_F(Board, HigherSeatsPieceInFrontAndSquaresBehindPieces) {
    for (int i = 0; i < kMaxPlayers; ++i) screen().pieces[i] = {81.0f, 17.0f, true};
    screen().squares[1].caption = "ああああああああああああああああ";
    const QImage board = Paint();
    EXPECT_TRUE(qttest::PieceShownAt(board, 3, {81, 17}));
    EXPECT_FALSE(qttest::PieceShownAt(board, 0, {81, 17}));
}

TEST_F(Board, LineBreakIsOneBreakAndTextIsCutAtItsSquare) {
    const QRect panel(8, 304, 137, 65);
    const QRect secondLine = panel.adjusted(0, 14, 0, -36);
    const QColor light = qttest::ToQColor(PlayerColor(0, false));
    screen().panels[0].caption = "MAN a";
    EXPECT_EQ(qttest::InkPixels(Paint(), secondLine, light), 0);
    screen().panels[0].caption = "MAN a\n\r位置: 0";
    const QImage twoLines = Paint();
    EXPECT_GT(qttest::InkPixels(twoLines, secondLine, light), 20);
    screen().panels[0].caption = "MAN a\n位置: 0";
    EXPECT_EQ(Paint(), twoLines);  // the CR shows nothing

    // A caption longer than its square ends at the square's edge.
    std::string tall;
    for (int i = 0; i < 12; ++i) tall += "行" + std::string(kLineBreak);
    screen().squares[1].caption = tall;
    const QImage board = Paint();
    EXPECT_EQ(qttest::InkPixels(board, QRect(80, 16 + 49, 49, 7), QColor(128, 128, 128)), 0);
}

TEST_F(Board, StepCounterShowsLargeCentredFigures) {
    const QRect band(192, 184, 201, 40);  // only window background under the counter here
    const QColor grey(128, 128, 128);
    EXPECT_EQ(qttest::InkPixels(Paint(), band, grey), 0);
    screen().stepCounter = "4";
    const QImage board = Paint();
    EXPECT_GT(qttest::InkPixels(board, band, grey), 200);
    // The figure stands in the middle of the counter's width.
    EXPECT_EQ(qttest::InkPixels(board, QRect(192, 184, 40, 40), grey), 0);
    EXPECT_EQ(qttest::InkPixels(board, QRect(353, 184, 40, 40), grey), 0);
}

// The step counter is bold at its 144 points, where Qt does not embolden the
// Mincho face: the stem of its "1" is wider than the regular face's by the
// emboldening's width, within a pixel.
TEST_F(Board, StepCounterIsBold) {
    const QColor grey(128, 128, 128);
    // The widest run of ink across the middle row of the figure.
    const auto stem = [&](const QImage& image, QRect area, QColor back) {
        int widest = 0;
        const int y = area.center().y();
        for (int x = area.left(), run = 0; x <= area.right(); ++x) {
            run = PixelAt(image, x, y) != back ? run + 1 : 0;
            widest = std::max(widest, run);
        }
        return widest;
    };
    screen().stepCounter = "1";
    const QRect counter(192, 128, 201, 193);
    const int bold = stem(Paint(), counter, grey);
    QImage regular(counter.size(), QImage::Format_RGB32);
    regular.fill(grey);
    QPainter painter(&regular);
    const QFont font = ui::PointFont(ui::kMincho, 144);
    painter.setFont(font);
    painter.drawText(QRect(QPoint(1, 0), counter.size()), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("1"));
    painter.end();
    const int plain = stem(regular, regular.rect(), grey);
    EXPECT_GE(plain, 8);
    EXPECT_NEAR(bold - plain, ui::OwnBoldStroke(font), 1.0) << "regular " << plain << " px, bold " << bold << " px";
}

TEST_F(Board, RepaintsOnlyTheRectanglesThatChanged) {
    Flush();
    screen().pieces[0] = {8.0f, 8.0f, true};
    screen().pieces[1] = {40.0f, 8.0f, true};
    w.window.board()->Sync();
    EXPECT_EQ(w.window.board()->PendingRegion(), QRegion(8, 8, 64, 32));
    Flush();

    // Pieces move by a few pixels: their old and new places, nothing else.
    screen().pieces[0].left += 7;
    screen().pieces[1].top += 2;
    w.window.board()->Sync();
    EXPECT_EQ(w.window.board()->PendingRegion(),
              QRegion(8, 8, 39, 32) + QRegion(40, 8, 32, 34));
    Flush();

    screen().squares[5].caption = "一回休み";
    screen().squares[6].back = PlayerColor(1, false);
    w.window.board()->Sync();
    EXPECT_EQ(w.window.board()->PendingRegion(), QRegion(304, 16, 49, 49) + QRegion(360, 16, 49, 49));
    Flush();

    w.window.board()->Sync();  // nothing changed
    EXPECT_TRUE(w.window.board()->PendingRegion().isEmpty());
}

// Every tick the window runs shows at once, at every speed: the window's
// loop decides how often ticks run, the board never holds one back.
TEST_F(Board, ShowsEveryTickAtOnceAtEverySpeed) {
    const auto pieceShown = [&](QPoint place) {
        return qttest::PieceShownAt(qttest::Painted(*w.window.board()), 0, place);
    };
    for (const int interval : {10, 30, 50}) {
        SCOPED_TRACE(interval);
        screen().timerInterval = interval;
        for (const float left : {81.0f, 137.0f, 193.0f}) {
            screen().pieces[0] = {left, 17.0f, true};
            w.window.Tick();
            EXPECT_TRUE(pieceShown({static_cast<int>(left), 17}));
        }
    }
}

// The board keeps the faces of labels that changed, for when a label comes
// to look the same again. Whatever a label has been before, the board paints
// as a board that has only ever shown the model as it is now.
TEST_F(Board, KeptFacesPaintAsANewBoardWould) {
    const auto expectLikeANewBoard = [&](const char* step) {
        SCOPED_TRACE(step);
        qttest::ScriptedWindow fresh;
        GameProbe(fresh.window).screen() = screen();
        fresh.window.board()->Sync();
        EXPECT_EQ(Paint(), qttest::Painted(*fresh.window.board()));
    };
    const Sentence turn = Fill("{name}さんの番です。", {{"name", "\u05D0\u05D1c"}});
    screen().panels[0].caption = Fill("MAN {name}", {{"name", "あい"}});
    screen().messageLine = turn;
    screen().stepCounter = "5";
    expectLikeANewBoard("first looks");

    screen().squares[3].caption = screen().squares[4].caption;  // another square's face
    screen().panels[0].back = PlayerColor(0, true);              // the turn's strong colour
    screen().messageLine = "一マス進みました。";
    screen().stepCounter = "4";
    screen().restMarkers[2] = {80.0f, 16.0f, true};
    expectLikeANewBoard("changed");

    screen().panels[0].back = PlayerColor(0, false);  // back to looks shown before
    screen().messageLine = turn;
    screen().stepCounter = "5";
    screen().restMarkers[2].visible = false;
    expectLikeANewBoard("back again");

    // The same text, now that it holds no name: laid out anew, not taken
    // from before.
    screen().messageLine = turn.text;
    expectLikeANewBoard("no name in it");
    screen().messageLine = "一マス進みました。";
    screen().restMarkers[2].visible = true;
    expectLikeANewBoard("shown again");
}

}  // namespace
}  // namespace masu
