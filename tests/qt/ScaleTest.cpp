// The board at the screen's scale. These tests run at 1x with the other Qt
// tests, and again at 1.25x, 1.5x and 2x (QT_SCALE_FACTOR, see
// CMakeLists.txt): the picture must be the 1x picture made bigger, with
// squares whose edges and borders fall on whole device pixels, and text
// drawn at the device's own resolution. The squares' captions read as a
// player's eye reads them on the test font set-up, which renders as a
// stock desktop does (slight hinting, anti-aliasing): a stroke one device
// pixel high is black, not a faint grey line.
#include <QBackingStore>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/EventCatalogue.h"
#include "tests/qt/ImageDiff.h"
#include "tests/qt/QtTestSupport.h"
#include "ui/Look.h"

namespace masu {
namespace {

using qttest::PixelAt;

// Where the child run that paints the 1x picture leaves it.
constexpr char kOneTimesPictureVariable[] = "MASU_ONE_TIMES_PICTURE";

// Where a rectangle of the board should fall in device pixels: every edge
// on the device pixel nearest to it.
QRect DeviceRect(const QRect& r, qreal ratio) {
    return QRect(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)),
                 QPoint(qRound((r.right() + 1) * ratio) - 1, qRound((r.bottom() + 1) * ratio) - 1));
}

// A border line one pixel wide at 1x, in whole device pixels.
int BorderWidth(qreal ratio) { return std::max(1, qRound(ratio)); }

// Darker than this reads as black ink; lighter as a grey line.
constexpr int kDark = 64;

// The horizontal strokes of a glyph in a picture of its em square on white:
// each run of rows that are inked over at least a third of the width is a
// stroke,
// and its value is the grey of its darkest row (the median of that row's
// ink, so a stroke's serif does not count as its body).
std::vector<int> HorizontalStrokes(const QImage& em) {
    std::vector<int> strokes;
    bool inStroke = false;
    for (int y = 0; y < em.height(); ++y) {
        std::vector<int> ink;
        for (int x = 0; x < em.width(); ++x)
            if (const int grey = qGray(em.pixel(x, y)); grey != 255) ink.push_back(grey);
        if (ink.size() * 3 < static_cast<std::size_t>(em.width())) {
            inStroke = false;
            continue;
        }
        std::nth_element(ink.begin(), ink.begin() + static_cast<std::ptrdiff_t>(ink.size() / 2), ink.end());
        const int median = ink[ink.size() / 2];
        if (!inStroke) strokes.push_back(median);
        strokes.back() = std::min(strokes.back(), median);
        inStroke = true;
    }
    return strokes;
}

std::string Listed(const std::vector<int>& values) {
    std::ostringstream out;
    for (std::size_t i = 0; i < values.size(); ++i) out << (i ? " " : "") << values[i];
    return out.str();
}

struct BoardAtScale : testing::Test {
    qttest::ScriptedWindow w;
    Screen& screen() { return GameProbe(w.window).screen(); }
    qreal ratio() const { return w.window.board()->devicePixelRatioF(); }
    QImage Paint() {
        w.window.board()->Sync();
        return qttest::Painted(*w.window.board());
    }
    // A board with a bit of everything: pieces, a rest marker, the step
    // counter, the die, texts in the panels and the message line.
    void ShowAPosition() {
        screen().pieces[0] = {81.0f, 17.0f, true};
        screen().pieces[1] = {139.0f, 21.0f, true};
        screen().pieces[2] = {301.0f, 133.0f, true};
        screen().restMarkers[1] = {193.0f, 16.0f, true};
        screen().stepCounter = "4";
        screen().messageLine = "赤さんの番です。";
        screen().panels[0].caption = "MAN 赤\n\r位置: 3";
        screen().die = {true, 5, {0, 0, 0}};
    }
    // The same position painted at 1x, by this program run again without a
    // scale.
    QImage OneTimesPicture() {
        if (ratio() == 1.0) return Paint();
        // A folder of this run's own: the runs at the other scales make
        // their 1x pictures at the same time.
        const QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("one-times.png"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
        env.insert(QString::fromLatin1(kOneTimesPictureVariable), file);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=BoardAtScale.PaintsTheOneTimesPicture")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            ADD_FAILURE() << "the 1x run failed: " << child.readAllStandardOutput().toStdString();
            return QImage();
        }
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
};

// Run by OneTimesPicture() only.
TEST_F(BoardAtScale, PaintsTheOneTimesPicture) {
    const QString file = qEnvironmentVariable(kOneTimesPictureVariable);
    if (file.isEmpty()) GTEST_SKIP() << "paints only for the scaled runs";
    ShowAPosition();
    ASSERT_TRUE(Paint().save(file));
}

// Every device pixel shows the colour of the 1x pixel it stands for, where
// the 1x picture has that one colour all around it; only pixels near an
// edge (of a square, a piece, a glyph) may differ. Near means two pixels at
// 1x: the platform places glyphs on the device's own pixels, up to 1.5 px
// from where they stand at 1x.
TEST_F(BoardAtScale, IsTheOneTimesPictureMadeBigger) {
    ShowAPosition();
    const QImage one = OneTimesPicture();
    ASSERT_EQ(one.size(), QSize(kBoardWidth, kBoardHeight));
    const QImage big = Paint();
    ASSERT_EQ(big.size(), DeviceRect(QRect(0, 0, kBoardWidth, kBoardHeight), ratio()).size());
    long flat = 0, flatDiffering = 0, edgeDiffering = 0;
    QRect box;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) {
            const int ox = std::min(static_cast<int>((x + 0.5) / ratio()), kBoardWidth - 1);
            const int oy = std::min(static_cast<int>((y + 0.5) / ratio()), kBoardHeight - 1);
            const QRgb expected = one.pixel(ox, oy);
            bool uniform = true;
            constexpr int kNear = 2;
            for (int dy = -kNear; dy <= kNear; ++dy)
                for (int dx = -kNear; dx <= kNear; ++dx)
                    if (one.valid(ox + dx, oy + dy) && one.pixel(ox + dx, oy + dy) != expected) uniform = false;
            const bool same = big.pixel(x, y) == expected;
            if (!uniform) {
                edgeDiffering += same ? 0 : 1;
                continue;
            }
            ++flat;
            if (same) continue;
            ++flatDiffering;
            box |= QRect(x, y, 1, 1);
        }
    RecordProperty("flat_pixels", static_cast<int>(flat));
    RecordProperty("flat_pixels_differing", static_cast<int>(flatDiffering));
    RecordProperty("edge_pixels_differing", static_cast<int>(edgeDiffering));
    EXPECT_EQ(flatDiffering, 0) << "of " << flat << " pixels inside areas of one colour, within (" << box.x()
                                << "," << box.y() << ") " << box.width() << "x" << box.height() << "; "
                                << edgeDiffering << " edge pixels differ";
    if (flatDiffering != 0) {
        EXPECT_TRUE(qttest::SameImage(big, one.scaled(big.size()), "scaled"));
    }
}

// Squares, panels, the message line and the die, each with no text on it:
// every border a solid line of whole device pixels in black, every inside
// its fill, edges where their 1x edges fall, so squares that touch at 1x
// touch here with no background between them.
TEST_F(BoardAtScale, RectanglesAreWholeWithSolidBorders) {
    std::vector<SquareLabel>& squares = screen().squares;
    for (SquareLabel& square : squares) square.caption.clear();
    // A row of squares that touch, on every fraction of a device pixel,
    // and one under them, touching too.
    for (std::size_t i = 1; i <= 4; ++i) {
        squares[i].left = 61 + 49 * static_cast<int>(i);
        squares[i].top = 17;
        squares[i].back = PlayerColor(static_cast<int>(i) % kMaxPlayers, false);
    }
    squares[5].left = squares[2].left + 3;
    squares[5].top = 17 + 49;
    // The sizes of a square made at run time and of the goal.
    squares[6] = {"", "", kWhite, kSquareFontPt, false, 233, 67, 48, 48, true};
    squares[7] = {"", "", kWhite, kSquareFontPt, false, 330, 64, 64, 64, true};
    for (PanelLabel& panel : screen().panels) panel.caption.clear();
    screen().messageLine.clear();
    screen().die = {true, 0, {0, 0, 0}};  // a face with no pips
    const QImage board = Paint();
    const int line = BorderWidth(ratio());
    struct Box {
        QRect rect;  // at 1x
        int border;  // device pixels
        QColor fill;
        std::string what;
    };
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < squares.size(); ++i)
        boxes.push_back({QRect(squares[i].left, squares[i].top, squares[i].width, squares[i].height), line,
                         qttest::ToQColor(squares[i].back), "square " + std::to_string(i)});
    for (std::size_t i = 0; i < screen().panels.size(); ++i) {
        const PanelLabel& panel = screen().panels[i];
        boxes.push_back({QRect(panel.left, panel.top, panel.width, panel.height), 0,
                         qttest::ToQColor(panel.back), "panel " + std::to_string(i)});
    }
    boxes.push_back({QRect(kMessageRect.left, kMessageRect.top, kMessageRect.width, kMessageRect.height), 0,
                     qttest::ToQColor(kMessageBack), "message line"});
    boxes.push_back({QRect(kDieRect.left, kDieRect.top, kDieRect.width, kDieRect.height), line, Qt::white, "die"});
    int checked = 0;
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.what);
        const QRect outer = DeviceRect(box.rect, ratio());
        const QRect inner = outer.adjusted(box.border, box.border, -box.border, -box.border);
        int wrong = 0;
        QPoint first;
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x) {
                const QColor expected = inner.contains(x, y) ? box.fill : QColor(Qt::black);
                if (PixelAt(board, x, y) == expected) continue;
                if (wrong++ == 0) first = {x, y};
            }
        EXPECT_EQ(wrong, 0) << "pixels of " << outer.width() << "x" << outer.height() << " at " << outer.x() << ","
                            << outer.y() << " wrong, first at " << first.x() << "," << first.y() << ": "
                            << testing::PrintToString(PixelAt(board, first.x(), first.y()));
        ++checked;
    }
    RecordProperty("rectangles_checked", checked);
}

// Captions are drawn at the device's resolution as the platform draws text,
// not as a 1x picture made bigger: a square's face is, pixel for pixel,
// QPainter::drawText of its caption in its font, at the scale, within the
// square's border, unsmoothed as the board draws captions; the hinting is
// the platform's, as the board's fonts ask for none of their own.
TEST_F(BoardAtScale, CaptionsAreWhatDrawTextDraws) {
    const char* captions[] = {"三マス進む", "二マス進む", "一回休み"};
    const QRect square(64, 8, 49, 49);
    const QRect device = DeviceRect(square, ratio());
    const int line = BorderWidth(ratio());
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        screen().squares[1] = {caption, "", kWhite, kSquareFontPt, false, square.left(), square.top(),
                              square.width(), square.height(), true};
        const QImage board = Paint().copy(device);
        QImage expected(device.size(), board.format());
        expected.fill(Qt::black);
        QPainter painter(&expected);
        painter.fillRect(expected.rect().adjusted(line, line, -line, -line), Qt::white);
        painter.translate(line, line);
        painter.scale(ratio(), ratio());
        painter.setPen(Qt::black);
        QFont font(QString::fromUtf8(ui::kMincho));
        font.setPixelSize(11);  // 8.25 points at 96 dpi
        font.setStyleStrategy(QFont::NoAntialias);  // black strokes, not grey ones
        painter.setFont(font);
        painter.drawText(QRect(0, 0, square.width() - 1, square.height() - 1),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, QString::fromUtf8(caption));
        painter.end();
        EXPECT_TRUE(qttest::SameImage(board, expected, caption));
    }
    EXPECT_EQ(ui::PointFont(ui::kMincho, kSquareFontPt).hintingPreference(), QFont::PreferDefaultHinting);
}

// Pieces are the generator's pictures for the scale, copied pixel for pixel,
// not pictures of another scale resampled.
TEST_F(BoardAtScale, PiecesAreDrawnAtTheDeviceResolution) {
    const QString suffix = ratio() == 1.0 ? QString() : QStringLiteral("@%1x").arg(ratio());
    for (int player = 0; player < kMaxPlayers; ++player) {
        SCOPED_TRACE(player);
        const QImage picture = QImage(QStringLiteral(":/pieces/piece%1%2.png").arg(player).arg(suffix))
                                   .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.width(), qRound(PieceImage::size * ratio()));
        const QPoint place(193 + 41 * player, 201);  // on the window's background, nothing under it
        screen().pieces[player] = {static_cast<float>(place.x()), static_cast<float>(place.y()), true};
        const QImage board = Paint();
        const QPoint at = DeviceRect(QRect(place, QSize(1, 1)), ratio()).topLeft();
        int opaque = 0, wrong = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qAlpha(pixel) != 255) continue;
                ++opaque;
                if ((board.pixel(at.x() + x, at.y() + y) & 0xffffff) != (pixel & 0xffffff)) ++wrong;
            }
        EXPECT_GT(opaque, 200);
        EXPECT_EQ(wrong, 0) << "of " << opaque << " opaque pixels";
    }
}

// What the screen shows after repaints of only what changed (pieces and a
// rest marker gliding by fractions of a device pixel, a square changing its
// colour under them) is what a repaint of the whole board shows: no seam is
// left at the edge of a repainted rectangle.
TEST_F(BoardAtScale, RepaintsOfWhatChangedLeaveNoSeams) {
    ui::BoardWidget& board = *w.window.board();
    // The window's own pixels, as the last repaints left them (on the
    // offscreen platform the backing store is a picture).
    const auto onScreen = [&] {
        QApplication::processEvents();  // the repaints Sync() asked for
        QPaintDevice* pixels = w.window.backingStore()->paintDevice();
        if (pixels == nullptr || pixels->devType() != QInternal::Image) {
            ADD_FAILURE() << "the window's pixels are not a picture";
            return QImage();
        }
        const QRect place(board.mapTo(&w.window, QPoint(0, 0)), board.size());
        return static_cast<QImage*>(pixels)->copy(DeviceRect(place, ratio())).convertToFormat(QImage::Format_RGB32);
    };
    // The board as a whole repaint paints it, where the window shows it: a
    // board that starts at half a device pixel (under a menu bar 19 px high
    // at 1.5x) loses its last row at the window's edge. The die button is a
    // widget of its own and is left out of both.
    const auto asWhole = [&](const QImage& shown) {
        QImage whole = qttest::Painted(board).copy(QRect(QPoint(0, 0), shown.size()));
        const QRect button = DeviceRect(
            QRect(kButtonRect.left, kButtonRect.top, kButtonRect.width, kButtonRect.height), ratio());
        whole.setDevicePixelRatio(1);  // painted in device pixels
        QPainter(&whole).drawImage(button, shown, button);
        return whole;
    };
    screen().stepCounter = "4";
    board.Sync();
    onScreen();
    int steps = 0;
    for (float left = 75.0f; left < 95.0f; left += 0.8f, ++steps) {
        SCOPED_TRACE(left);
        screen().pieces[0] = {left, 17.0f, true};
        screen().pieces[1] = {left + 31.0f, 21.0f, true};
        screen().restMarkers[1] = {left + 56.0f, 16.0f, true};
        screen().squares[2].back = PlayerColor(steps % kMaxPlayers, steps % 2 == 0);
        board.Sync();
        const QImage shown = onScreen();
        ASSERT_TRUE(qttest::SameImage(shown, asWhole(shown), "step-" + std::to_string(steps)));
    }
}

// The window keeps its designed size in logical pixels whatever the scale:
// 585 wide, the board 585 x 449 right under the menu bar.
TEST_F(BoardAtScale, WindowHasItsDesignedSize) {
    const ui::BoardWidget& board = *w.window.board();
    EXPECT_EQ(w.window.width(), kBoardWidth);
    EXPECT_EQ(board.size(), QSize(kBoardWidth, kBoardHeight));
    EXPECT_EQ(board.mapTo(&w.window, QPoint(0, 0)).y(), w.window.menuBar()->height());
    EXPECT_EQ(w.window.height(), w.window.menuBar()->height() + kBoardHeight);
}

// The first glyph of a caption, 一, 二 or 三: as many strokes as it has, each
// black on its darkest row.
TEST_F(BoardAtScale, StrokesOfOneTwoAndThreeAreBlack) {
    const struct {
        const char* caption;
        std::size_t strokes;
    } cases[] = {{"一回休み", 1}, {"二マス進む", 2}, {"三マス進む", 3}, {"三マス戻る", 3}};
    const QRect square(64, 8, 49, 49);
    const int line = BorderWidth(ratio());
    // The first glyph's em square, inside the border; Mincho's em is the
    // font's pixel size.
    const int em = qRound(ui::BoardFont(ui::kMincho, kSquareFontPt).pixelSize() * ratio());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        screen().squares[1] = {c.caption, "", kWhite, kSquareFontPt, false, square.left(), square.top(),
                              square.width(), square.height(), true};
        const QImage glyph = Paint().copy(DeviceRect(square, ratio()).topLeft().x() + line,
                                          DeviceRect(square, ratio()).topLeft().y() + line, em, em);
        const std::vector<int> strokes = HorizontalStrokes(glyph);
        RecordProperty(c.caption, Listed(strokes));
        ASSERT_EQ(strokes.size(), c.strokes) << "stroke greys " << Listed(strokes);
        for (const int grey : strokes) EXPECT_LT(grey, kDark) << "stroke greys " << Listed(strokes);
    }
}

// On a dealt board of 30 squares, most pixels of the captions' ink are
// dark: a smoothed caption is mostly grey edges.
TEST_F(BoardAtScale, MostCaptionInkIsDarkOnADealtBoard) {
    w.shell.QueueDialog({true, [](SetupForm& form) { form.way = "30"; }});
    QTest::keyClick(&w.window, Qt::Key_F2);
    const QImage board = Paint();
    long ink = 0, dark = 0;
    int captions = 0;
    for (const SquareLabel& square : screen().squares) {
        const QRect place(square.left, square.top, square.width, square.height);
        // Pieces on a square are not its caption's ink.
        const bool underPiece = std::any_of(std::begin(screen().pieces), std::end(screen().pieces), [&](const PieceImage& p) {
            return p.visible && place.intersects(QRect(qRound(p.left), qRound(p.top), PieceImage::size, PieceImage::size));
        });
        if (!square.visible || square.caption.empty() || underPiece) continue;
        ++captions;
        const int line = BorderWidth(ratio());
        const QRect inside = DeviceRect(place, ratio()).adjusted(line, line, -line, -line);
        const QRgb back = qttest::ToQColor(square.back).rgb();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb pixel = board.pixel(x, y);
                if ((pixel & 0xffffff) == (back & 0xffffff)) continue;
                ++ink;
                if (qGray(pixel) < kDark) ++dark;
            }
    }
    ASSERT_GE(captions, 25);
    ASSERT_GT(ink, 0);
    const double share = static_cast<double>(dark) / static_cast<double>(ink);
    RecordProperty("dark_share_percent", static_cast<int>(std::lround(share * 100)));
    EXPECT_GE(share, 0.75) << dark << " of " << ink << " ink pixels darker than " << kDark << " on " << captions
                           << " squares";
}

// Every caption a square can show, in each size and weight a square shows
// it, wraps where the smoothed font wraps it, each line as wide: the
// board's font changes how glyphs are drawn, not where they stand.
TEST_F(BoardAtScale, LayOutAsTheSmoothedFontDoes) {
    GameState state;
    BuildEventTable(state);
    std::vector<std::string> captions(state.EventNames.begin(), state.EventNames.end());
    captions.insert(captions.end(), {kStartCaption, kGoalCaption});
    const struct {
        const char* family;
        double pt;
        bool bold;
        int width;
    } looks[] = {{ui::kMincho, kSquareFontPt, false, 48}, {ui::kMincho, kSquareFontPt, true, 48},
                 {ui::kMincho, kBigSquareFontPt, false, 63}, {ui::kMincho, kBigSquareFontPt, true, 63}};
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    for (const auto& look : looks) {
        const QFont board = ui::BoardFont(look.family, look.pt, look.bold);
        const QFont smooth = ui::PointFont(look.family, look.pt, look.bold);
        ASSERT_NE(board.styleStrategy(), smooth.styleStrategy());
        for (const std::string& caption : captions) {
            SCOPED_TRACE(caption + " at " + std::to_string(look.pt) + (look.bold ? " pt bold" : " pt"));
            const auto drawn = ui::BoardWidget::LayOutText(caption, {}, board, topLeft, look.width);
            const auto laid = ui::BoardWidget::LayOutText(caption, {}, smooth, topLeft, look.width);
            ASSERT_EQ(drawn.size(), laid.size());
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                EXPECT_EQ(drawn[i].top, laid[i].top);
                EXPECT_EQ(drawn[i].text.size(), laid[i].text.size());
            }
        }
    }
}

}  // namespace
}  // namespace masu
