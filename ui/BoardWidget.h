// The board: one widget that paints everything of the screen model a player
// only looks at (squares, panels, message line, info box, step counter,
// pieces, rest markers, die). It keeps what it painted last and, on Sync(),
// repaints only the rectangles whose look changed. Each label is kept as a
// finished picture, so a repaint under moving pieces only copies pixels.
// The window's game loop decides when Sync() runs; the board keeps no timer.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Screen.h"
#include "engine/GameState.h"
#include "engine/Wording.h"

namespace masu::ui {

class BoardWidget : public QWidget {
    Q_OBJECT
public:
    // The screen model must outlive the widget.
    explicit BoardWidget(const Screen& screen, QWidget* parent = nullptr);

    // Brings the painted board up to date with the model: asks for a repaint
    // of every rectangle that changed since the last call.
    void Sync();
    // Makes every face and picture again when the widget's screen has
    // another scale than they were made for, and repaints the whole board.
    void FollowScale();

    // The area repaints are pending for (for tests and benchmarks).
    QRegion PendingRegion() const { return pending_; }

    // What the board shows, read by its accessible interface too.
    const Screen& screen() const { return *screen_; }
    // Shows another model from the next Sync() on (a window that begins or
    // ends a game hosted over the network); it must outlive the widget.
    void ShowModel(const Screen& screen) { screen_ = &screen; }
    // The words of its own (the rest marker, the screen reader's names), in
    // the player's language; the game's own until told. `texts` must
    // outlive the board.
    void SetTexts(const Texts& texts);
    const Texts& texts() const { return *texts_; }

    // One line of a label's text, laid out within the label's width.
    struct Line {
        qreal top;
        QStaticText text;
    };
    // A label's text as the board lays it out in `font`: one line per line
    // break, each wrapped within `width`, the players' names it holds
    // (`names`) shown as typed.
    static std::vector<Line> LayOutText(const std::string& text, const std::vector<NameSpan>& names,
                                        const QFont& font, Qt::Alignment align, int width);
    // A panel's text as the board lays it out: as LayOutText does, but when
    // it runs past `height`, everything before its last line (the seat and
    // the name) is cut to one line that ends in an ellipsis, so the last
    // line (position and rests) always shows.
    static std::vector<Line> LayOutKeepingLastLine(const std::string& text, const std::vector<NameSpan>& names,
                                                   const QFont& font, Qt::Alignment align, int width, int height);
    // Where a label's text goes within the label's rectangle.
    static QRect TextArea(const QRect& rect, bool border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A label as it was last painted; a hidden label has a null rectangle.
    struct Label {
        QRect rect;
        std::optional<Color> back;  // none: transparent
        bool border = false;
        Color ink;
        const char* family = nullptr;
        double pt = 0;
        bool bold = false;
        Qt::Alignment align;
        bool keepsLastLine = false;  // a panel: its last line always shows
        QFont font;
        std::string source;  // the caption as the game wrote it,
        std::vector<NameSpan> names;  // and where its players' names lie
        std::vector<Line> lines;  // its layout, kept until text, font or width change
        QPixmap face;             // the label as painted, kept until its look changes
    };
    // What a label should look like now; the caption stays the model's.
    struct Look {
        QRect rect;
        std::optional<Color> back;
        bool border;
        Color ink;
        const char* family;
        double pt;
        bool bold;
        const std::string& caption;
        const std::vector<NameSpan>& names;
        Qt::Alignment align;
        bool keepsLastLine = false;
    };
    struct Piece {
        QRect rect;
    };

    static bool SameStyle(const Label& label, const Look& look);
    void Mirror(Label& label, const Look& look);
    void KeepFace(const Label& label);
    bool TakeFace(Label& label, const Look& look);
    template <class Model, class LookOf>
    void MirrorAll(std::vector<Label>& painted, const std::vector<Model>& model, LookOf lookOf);
    void MirrorDie();
    void Repaint(const QRect& rect);
    void Repaint(const QRect& before, const QRect& after);
    void Layout(Label& label, const Look& look);
    void Render(Label& label) const;
    static void PaintOwnBold(QPainter& painter, const Label& label);
    void PaintArea(QPainter& painter, const QRect& area, qreal ratio) const;
    void PaintDie(QPainter& painter, qreal ratio) const;
    void LoadPieces();

    const Screen* screen_;
    const Texts* texts_;
    std::string restMark_;  // the rest marker's caption
    QColor back_;
    std::vector<Label> squares_;
    std::vector<Label> panels_;
    Label message_, info_, counter_;
    std::array<Label, kMaxPlayers> markers_;
    std::array<Piece, kMaxPlayers> pieces_;
    std::array<QPixmap, kMaxPlayers> piecePictures_;
    // Faces of labels as they looked before, newest last, for any label that
    // comes to look like one of them again (the step counter's numbers, a
    // panel's turn colour, the same message next round, the squares of the
    // next deal).
    std::list<Label> faces_;
    DieSurface die_;
    qreal ratio_ = 0;  // the device pixel ratio the faces and pictures are made for
    std::vector<QRect> changed_;  // what the running Sync() found changed
    QRegion pending_;             // what changed since it was last painted,
    std::vector<QRect> pendingRects_;  // and the rectangles it is made of
};

}  // namespace masu::ui
