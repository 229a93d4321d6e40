// Baseline for the board's cost: a board of the game's size built the
// obvious way, of about 45 labels. 31 squares with word-wrapped Japanese
// captions, four panels, the message line, the info box and the big step
// counter are QLabels; the four 32 x 32 pieces are picture labels that move
// a few pixels on every 10 ms tick, over the squares; the die is a 32 x 32
// widget that paints its pips and turns to the next face every tick.
//
//   masu_label_board_baseline cpu SECONDS   prints cpu_share (Xvfb or any desktop)
//   masu_label_board_baseline frames        under callgrind: frames in which
//                                           the four pieces move, with their repaint
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/Rules.h"

namespace {

// The size is in pixels, not points, so text keeps its size against the fixed pixel rectangles
// whatever the screen's resolution.
QFont PixelFont(const char* family, int pixels, bool bold = false) {
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Places a child label at a fixed spot in the parent, which owns and deletes it. An invalid
// colour, QColor(), means no background, so what lies beneath shows through. The label is returned
// for callers that change it further, as the step counter does with its alignment.
QLabel* MakeLabel(QWidget* parent, const QRect& place, const QString& text, const QFont& font,
                  const QColor& back, bool border) {
    auto* label = new QLabel(parent);
    label->setGeometry(place);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    label->setText(text);
    if (back.isValid()) {
        // A child label does not fill its own background by default, so the palette colour would
        // not show without this.
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, back);
        label->setPalette(palette);
    }
    if (border) {
        label->setFrameShape(QFrame::Box);
        label->setLineWidth(1);
    }
    return label;
}

// Where square k stands on the full track of 30 squares.
QRect SquarePlace(int k) {
    // The two ends are larger and stand apart from the pattern. Square 30 must be caught before
    // the mirror rule, which would make it a 48-pixel square.
    if (k == 0) return {8, 8, 65, 65};
    if (k == 30) return {472, 232, 64, 64};
    // Squares 16 to 29 are squares 15 to 2 turned half round the middle of the track. Square 20
    // mirrors 11 at (528, 128) and lands at (24, 128). The mirrored number is at most 15, so the
    // recursion goes one level deep.
    if (k > 15) {
        const QRect mirror = SquarePlace(31 - k);
        return {552 - mirror.left(), 256 - mirror.top(), 48, 48};
    }
    if (k <= 9) return {56 * k + 24, 16, 49, 49};
    if (k == 10) return {528, 72, 49, 49};
    // Squares 11 to 15 run leftwards in steps of 56, from 528 down to 304.
    return {528 - 56 * (k - 11), 128, k == 15 ? 48 : 49, k == 15 ? 48 : 49};
}

const char* const kCaptions[] = {"もう一度サイコロをふる", "十五マス進む", "五マス進む", "一回休み",
                                 "誰かと位置入れ替え", "全員ここに集合", "どこかへワープ",
                                 "誰かがふりだしに戻る", "一ターンの間全て空白マス", "何かが起こる"};

class Die : public QWidget {
public:
    using QWidget::QWidget;
    // Goes from 1 to 6 and back to 1. update() only asks for a repaint, so the painting happens
    // later in the event loop.
    void Turn() {
        face_ = face_ % 6 + 1;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // One string per face, read column by column: i / 3 gives x and i % 3 gives y, with
        // centres at 6, 16 and 26. In "100010001" the ones at 0, 4 and 8 make the falling diagonal
        // of a three.
        static const char* const patterns[] = {"000010000", "100000001", "100010001",
                                               "101000101", "101010101", "111000111"};
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        // A one-pixel outline reaches one pixel past the width given, so 31 covers pixels 0 to 31
        // of the 32.
        painter.drawRect(0, 0, 31, 31);
        painter.setBrush(Qt::black);
        for (int i = 0; i < 9; ++i)
            if (patterns[face_ - 1][i] == '1') painter.drawEllipse(QPoint((i / 3) * 10 + 6, (i % 3) * 10 + 6), 3, 3);
    }

private:
    int face_ = 1;
};

class Board : public QWidget {
public:
    // Creation order is stacking order among the children: the pieces come after the squares and
    // the step counter so that they move on top of them. The board is the parent of every child
    // and deletes them.
    Board() {
        setFixedSize(585, 449);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(palette);
        const QFont small = PixelFont("IPAMincho", 11);
        const QFont big = PixelFont("IPAMincho", 16, true);
        const QFont panel = PixelFont("IPAPMincho", 12);
        const std::array<QColor, masu::kMaxPlayers> light{QColor(255, 128, 128), QColor(128, 128, 255),
                                          QColor(255, 255, 128), QColor(128, 255, 128)};
        for (int i = 0; i < masu::kMaxPlayers; ++i)
            MakeLabel(this, QRect(8 + 144 * i, 304, 137, 65),
                      QStringLiteral("プレーヤー%1\n%2マス目\n休み 0").arg(i + 1).arg(i * 3), panel, light[i], false);
        MakeLabel(this, QRect(96, 376, 393, 65), QStringLiteral("プレーヤー1の番です。さいころをふってください。"),
                  panel, QColor(64, 64, 64), false)
            ->setStyleSheet(QStringLiteral("color: white"));
        MakeLabel(this, QRect(8, 376, 81, 65), QStringLiteral("ターン 12\n易しい"), panel, QColor(), false);
        for (int k = 0; k <= 30; ++k) {
            const QString caption = k == 0    ? QStringLiteral("スタート")
                                    : k == 30 ? QStringLiteral("ゴール")
                                              : QString::fromUtf8(kCaptions[k % 10]);
            MakeLabel(this, SquarePlace(k), caption, k == 0 || k == 30 ? big : small, Qt::white, true);
        }
        // The counter's box lies over squares 14 to 17 and 25 to 28. It is made after them and has
        // no background, so their captions stay visible around the digit.
        MakeLabel(this, QRect(192, 128, 201, 193), QStringLiteral("5"), PixelFont("IPAMincho", 192, true),
                  QColor(), false)
            ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        const std::array<QColor, masu::kMaxPlayers> strong{Qt::red, Qt::blue, Qt::yellow, Qt::green};
        for (int i = 0; i < masu::kMaxPlayers; ++i) {
            QPixmap picture(32, 32);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(strong[i]);
            painter.drawEllipse(QRectF(4, 4, 24, 24));
            // Painting has to end before the picture is handed to the label.
            painter.end();
            pieces_[i] = new QLabel(this);
            pieces_[i]->setPixmap(picture);
            // The pieces start at squares 1, 3, 5 and 7, with odd ones 16 pixels further right and
            // the last two 16 pixels lower: (80, 16), (208, 16), (304, 32) and (432, 32).
            pieces_[i]->setGeometry(SquarePlace(1 + 2 * i).left() + (i & 1) * 16,
                                    16 + (i / 2) * 16, 32, 32);
        }
        die_ = new Die(this);
        die_->setGeometry(520, 376, 32, 32);
        auto* button = new QPushButton(QStringLiteral("さいころ"), this);
        button->setGeometry(496, 416, 81, 25);
    }

    // Every piece walks two pixels along the top row, to and fro over a
    // square's width; the die turns when asked.
    void Tick(bool turnDie) {
        // 28 ticks of two pixels make 56, the distance between neighbouring squares. Ticks 0 to 27
        // go right and 28 to 55 go back, so the pieces never drift off the board.
        const int step = (ticks_++ / 28) % 2 == 0 ? 2 : -2;
        for (QLabel* piece : pieces_) piece->move(piece->pos() + QPoint(step, 0));
        if (turnDie) die_->Turn();
    }
    // The area the last tick changed.
    QRegion Changed() const {
        QRegion changed;
        // Two pixels on both sides take in the place a piece has just left, whichever way it went.
        // This holds for one tick only, and the die is left out.
        for (const QLabel* piece : pieces_) changed += piece->geometry().adjusted(-2, 0, 2, 0);
        return changed;
    }

private:
    std::array<QLabel*, masu::kMaxPlayers> pieces_{};
    Die* die_ = nullptr;
    int ticks_ = 0;
};

// The board starts without a parent; setCentralWidget gives it to the main window, which deletes
// it.
struct Window {
    QMainWindow main;
    Board* board = new Board;
    Window() {
        main.setWindowTitle(QStringLiteral("マスめぐり"));
        main.menuBar()->addMenu(QStringLiteral("ゲーム(&G)"))->addAction(QStringLiteral("ゲーム開始(&N)..."));
        main.setCentralWidget(board);
        main.show();
    }
};

int Cpu(double seconds) {
    Window window;
    // Declared after the window and so destroyed before it, which keeps the callback from reaching
    // a deleted board.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { window.board->Tick(true); });
    timer.start(10);
    return masu::bench::RunAndMeasureCpu(1.0, seconds);
}

int Frames() {
    constexpr int kFrames = 24;
    Window window;
    QApplication::processEvents();
    // Ten uncounted frames run first, so that work done only for the first paints stays out of the
    // figure.
    for (int i = 0; i < 10; ++i) {
        window.board->Tick(false);
        window.board->repaint(window.board->Changed());
    }
    QApplication::processEvents();
    masu::bench::StartCounting();
    for (int i = 0; i < kFrames; ++i) {
        masu::bench::Count([&] {
            window.board->Tick(false);
            // repaint() paints at once, inside the counted stretch, where update() would leave the
            // work to the event loop. Events left over from the moves are handled after Count,
            // uncounted.
            window.board->repaint(window.board->Changed());
        });
        QApplication::processEvents();
    }
    std::printf("counted %d\n", kFrames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0;
    // atof gives 0 for a missing or non-numeric word, so those are refused along with negative
    // times.
    if (!((mode == "cpu" && seconds > 0) || mode == "frames")) {
        std::fputs("usage: masu_label_board_baseline cpu SECONDS | frames\n", stderr);
        return 2;
    }
    // With a count of 1 Qt sees only the program's name, not the mode words. QApplication keeps a
    // reference to this variable, so it must outlive app.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return mode == "cpu" ? Cpu(seconds) : Frames();
}
