// The board: one widget that paints everything of the screen model a player
// only looks at (squares, panels, message line, info box, step counter,
// pieces, rest markers, die). It keeps what it painted last and, on Sync(),
// repaints only the rectangles whose look changed.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

#include "view/Screen.h"

namespace masu {

class BoardWidget : public QWidget {
    Q_OBJECT
public:
    // The screen model must outlive the widget.
    explicit BoardWidget(const Screen& screen, QWidget* parent = nullptr);

    // Brings the painted board up to date with the model: schedules a repaint
    // of every rectangle that changed since the last call.
    void Sync();

    // The area repaints are pending for (for tests and benchmarks).
    QRegion PendingRegion() const { return pending_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One line of a label's text, laid out within the label's width.
    struct Line {
        qreal top;
        QStaticText text;
    };
    // A label as it was last painted; a hidden label has a null rectangle.
    struct Label {
        QRect rect;
        QColor back;  // invalid: transparent
        bool border = false;
        QColor ink;
        const char* family = nullptr;
        double pt = 0;
        bool bold = false;
        QFont font;
        std::string source;  // the caption as the game wrote it
        std::vector<Line> lines;  // its layout, kept until text, font or width change
        QPixmap picture;     // the text as a picture, for glyphs too big to cache
        bool overflows = false;   // the text reaches below the label
    };
    // What a label should look like now; the caption stays the model's.
    struct Look {
        QRect rect;
        QColor back;
        bool border;
        QColor ink;
        const char* family;
        double pt;
        bool bold;
        const std::string& caption;
        Qt::Alignment align;
    };
    struct Piece {
        QRect rect;
    };

    void Mirror(Label& label, const Look& look);
    template <class Model, class LookOf>
    void MirrorAll(std::vector<Label>& painted, const std::vector<Model>& model, LookOf lookOf);
    void MirrorDie();
    void Repaint(const QRect& rect);
    static void PaintLines(QPainter& painter, QPoint origin, const Label& label);
    void PaintLabel(QPainter& painter, const Label& label) const;
    void PaintDie(QPainter& painter) const;
    QPixmap PiecePicture(int player) const;

    const Screen& screen_;
    QColor back_;
    std::vector<Label> squares_;
    std::vector<Label> panels_;
    Label message_, info_, counter_;
    std::array<Label, 4> markers_;
    std::array<Piece, 4> pieces_;
    std::array<QPixmap, 4> piecePictures_;
    DieSurface die_;
    QRegion pending_;
};

}  // namespace masu
