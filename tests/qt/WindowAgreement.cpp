/*
 * Holds the real window against the game's screen model and puts each difference into words.
 * Buttons, menu items and the timer are read straight from the widgets, while colours and pieces
 * are read from one image of the painted board. Since things on the board overlap, the model's
 * visible pieces, rest markers and step counter are first turned into rectangles, which tell the
 * square and piece checks which pixels prove nothing. The close box helper stands apart and shares
 * no state with the comparison.
 */
#include "tests/qt/WindowAgreement.h"

#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

#include <cmath>

#include "tests/qt/QtTestSupport.h"

namespace masu::qttest {
namespace {

// Alpha is left out here although QColor's comparison includes it, so two colours that differ in
// alpha alone read the same in a message.
std::string Text(const QColor& c) {
    return "(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue()) + ")";
}

// Positions in the model can be fractional; lround takes the nearest whole pixel, halves away from
// zero, so a left of 10.5 gives 11.
QRect PieceRect(const PieceImage& piece) {
    return QRect(static_cast<int>(std::lround(piece.left)), static_cast<int>(std::lround(piece.top)),
                 PieceImage::size, PieceImage::size);
}

QRect MarkerRect(const RestMarker& marker) {
    return QRect(static_cast<int>(std::lround(marker.left)), static_cast<int>(std::lround(marker.top)),
                 RestMarker::width, RestMarker::height);
}

const QRect kCounter(kCounterRect.left, kCounterRect.top, kCounterRect.width, kCounterRect.height);

// What lies over the squares: pieces, rest markers and, while it shows a
// number, the step counter.
std::vector<QRect> Covers(const Screen& screen) {
    std::vector<QRect> covers;
    for (const PieceImage& piece : screen.pieces)
        if (piece.visible) covers.push_back(PieceRect(piece));
    for (const RestMarker& marker : screen.restMarkers)
        if (marker.visible) covers.push_back(MarkerRect(marker));
    if (!screen.stepCounter.empty()) covers.push_back(kCounter);
    return covers;
}

// QRect::contains counts the edge pixels as inside; with no covers every point is free.
bool Covered(const std::vector<QRect>& covers, const QPoint& point) {
    for (const QRect& cover : covers)
        if (cover.contains(point)) return true;
    return false;
}

// Whether most uncovered pixels along a square's inner bottom row and right
// column show its background; text may touch a few of them.
bool SquareShows(const QImage& board, const SquareLabel& square, const QColor& back,
                 const std::vector<QRect>& covers) {
    // Sampling every third pixel one pixel inside the edge keeps clear of the outermost row and
    // column. A square at left 100, 40 wide, is sampled along the bottom at x = 102, 105 and so on
    // to 135, which makes 12 points.
    std::vector<QPoint> samples;
    const int right = square.left + square.width - 2, bottom = square.top + square.height - 2;
    for (int x = square.left + 2; x < right; x += 3) samples.emplace_back(x, bottom);
    for (int y = square.top + 2; y < bottom; y += 3) samples.emplace_back(right, y);
    int free = 0, matching = 0;
    for (const QPoint& p : samples) {
        if (Covered(covers, p)) continue;
        ++free;
        if (PixelAt(board, p.x(), p.y()) == back) ++matching;
    }
    // With fewer than four free samples there is too little to judge by, so the square passes.
    // Otherwise a strict majority must match: of 24 free samples 12 are not enough, 13 are.
    return free < 4 || matching * 2 > free;
}

}  // namespace

// A difference does not end the checks, so one call can return several. The random play test
// reports just the first, which makes the order matter: controls come before the board.
std::vector<std::string> Disagreements(ui::MainWindow& window) {
    std::vector<std::string> found;
    const auto fail = [&found](std::string what) { found.push_back(std::move(what)); };
    const Screen& screen = window.game().screen();

    const QPushButton* die = window.dieButton();
    if (die->text() != QString::fromStdString(screen.dieButton.caption))
        fail("die button reads '" + die->text().toStdString() + "', model '" + screen.dieButton.caption + "'");
    if (die->isEnabled() != screen.dieButton.enabled) fail("die button enabled differs from the model");
    // Index 3 is skipped, so nothing is said about that entry.
    for (int i = 0; i < 5; ++i)
        if (i != 3 && window.gameAction(i)->isEnabled() != screen.menus.game[i])
            fail("Game menu item " + std::to_string(i) + " enabled differs from the model");
    for (int i = 0; i < 3; ++i)
        if (window.speedAction(i)->isChecked() != screen.menus.speedChecked[i])
            fail("speed item " + std::to_string(i) + " check differs from the model");
    if (window.soundAction()->isChecked() != screen.menus.soundChecked)
        fail("sound item check differs from the model");
    if (window.loop().interval() != screen.timerInterval)
        fail("timer interval " + std::to_string(window.loop().interval()) + ", model " +
             std::to_string(screen.timerInterval));

    // All the pixel checks below read this one image, so they judge the same painting.
    const QImage board = Painted(*window.board());
    const QColor windowBack = ToQColor(screen.windowBack);
    if (PixelAt(board, 3, 200) != windowBack)
        fail("window background " + Text(PixelAt(board, 3, 200)) + ", model " + Text(windowBack));

    const std::vector<QRect> covers = Covers(screen);
    for (std::size_t i = 0; i < screen.squares.size(); ++i) {
        const SquareLabel& square = screen.squares[i];
        if (square.visible && !SquareShows(board, square, ToQColor(square.back), covers))
            fail("square " + std::to_string(i) + " is not painted in " + Text(ToQColor(square.back)));
    }
    for (std::size_t i = 0; i < screen.panels.size(); ++i) {
        const PanelLabel& panel = screen.panels[i];
        // The sample lies one pixel inside the bottom right corner: a panel at left 10, 50 wide,
        // is read at x = 58, its last column being 59.
        const QColor shown = PixelAt(board, panel.left + panel.width - 2, panel.top + panel.height - 2);
        if (shown != ToQColor(panel.back))
            fail("panel " + std::to_string(i) + " painted " + Text(shown) + ", model " +
                 Text(ToQColor(panel.back)));
    }

    // A piece shows whole where nothing lies over it: no piece of a higher
    // seat, no rest marker of its own seat or above, no step counter.
    for (int i = 0; i < kMaxPlayers; ++i) {
        const PieceImage& piece = screen.pieces[i];
        if (!piece.visible) continue;
        const QRect place = PieceRect(piece);
        bool hidden = !screen.stepCounter.empty() && place.intersects(kCounter);
        // Starting at i lets the seat's own marker hide its piece, while j > i keeps the piece
        // from hiding itself. Lower seats are left out because they lie beneath.
        for (int j = i; j < kMaxPlayers; ++j) {
            const RestMarker& marker = screen.restMarkers[j];
            if (marker.visible && place.intersects(MarkerRect(marker))) hidden = true;
            if (j > i && screen.pieces[j].visible && place.intersects(PieceRect(screen.pieces[j])))
                hidden = true;
        }
        // A piece that is overlapped even in part is not checked at all, since the comparison
        // expects the whole image.
        if (!hidden && !PieceShownAt(board, i, place.topLeft()))
            fail("piece " + std::to_string(i) + " is not painted at " + std::to_string(place.x()) + "," +
                 std::to_string(place.y()));
    }

    // The top left pixel tells the two states apart: black when the die is drawn, grey when it is
    // not.
    const QColor dieCorner = PixelAt(board, kDieRect.left, kDieRect.top);
    const QColor expectedCorner = screen.die.drawn ? QColor(Qt::black) : ToQColor(kGrey);
    if (dieCorner != expectedCorner) fail("die corner " + Text(dieCorner) + ", expected " + Text(expectedCorner));
    return found;
}

// The event goes to the native window, so the widget must already have one; otherwise
// windowHandle() is null. sendEvent delivers at once, which is why the event can live on the stack
// and the request has been handled on return.
void CloseBox(QWidget* window) {
    QCloseEvent close;
    QApplication::sendEvent(window->windowHandle(), &close);
}

}  // namespace masu::qttest
