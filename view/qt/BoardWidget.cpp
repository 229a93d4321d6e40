/*
 * Paints the game board from a Screen, repainting only the places that changed. Sync compares the
 * screen with the copies kept here since its last run, and Mirror updates each label's copy and
 * lays its text out again where needed. Both mark the old and new places through Repaint.
 * paintEvent then draws from these copies and not from the screen, so a change to the screen shows
 * only once Sync has run.
 */
#include "view/qt/BoardWidget.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "shell/Look.h"

namespace masu {
namespace {

// Glyphs above this pixel size are not kept in the painter's glyph cache and
// would be filled as outlines on every repaint; such texts are kept as
// pictures instead.
constexpr int kLargestCachedGlyph = 64;

const QColor kTransparent;  // an invalid colour: no background

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

// Where a label's text goes: inside the border's top and left line. Glyphs
// keep a little space on their right, so a line may run up to the right and
// bottom border lines; "スタート" then fits on one line of the start square.
QRect TextArea(const QRect& rect, bool border) { return border ? rect.adjusted(1, 1, 0, 0) : rect; }

// Rounds to the nearest pixel, so a left of 10.4 gives 10 and 10.6 gives 11. A hidden item gets a
// null rectangle, which Repaint and paintEvent both skip.
QRect PlaceOf(float left, float top, int width, int height, bool visible) {
    if (!visible) return QRect();
    return QRect(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), width,
                 height);
}

QPixmap LoadPicture(const QString& path, qreal pixelRatio) {
    if (pixelRatio > 1.0) {
        QString big = path;
        big.insert(big.lastIndexOf(u'.'), QStringLiteral("@2x"));
        if (QFile::exists(big)) {
            QPixmap picture(big);
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
}

// Stands in for a piece picture that is not built in: a disc in the
// player's strong colour.
QPixmap PlaceholderPiece(int player, qreal pixelRatio) {
    const int size = PieceImage::size;
    // The size here is in device pixels. The ratio is set before the painter opens, so the drawing
    // below can use logical coordinates.
    QPixmap picture(QSize(size, size) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor strong = look::ToQColor(PlayerColor(player, true));
    painter.setPen(QPen(strong.darker(160), 2));
    painter.setBrush(strong);
    // The margin of 4 leaves room for the outline, half of whose width falls outside the ellipse.
    painter.drawEllipse(QRectF(4, 4, size - 8, size - 8));
    return picture;
}

}  // namespace

BoardWidget::BoardWidget(const Screen& screen, QWidget* parent)
    : QWidget(parent), screen_(screen) {
    setFixedSize(kBoardWidth, kBoardHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent fills every pixel it is given
    setFont(look::PointFont(look::kPMincho, 9));
    for (int i = 0; i < 4; ++i) {
        QPixmap picture =
            LoadPicture(QStringLiteral(":/pieces/piece%1.png").arg(i), devicePixelRatioF());
        piecePictures_[i] = picture.isNull() ? PlaceholderPiece(i, devicePixelRatioF()) : picture;
    }
    Sync();
}

// update only schedules painting, so the many calls of one Sync merge into one paint event.
// pending_ gathers the places marked since the last paint.
void BoardWidget::Repaint(const QRect& rect) {
    if (rect.isNull()) return;
    update(rect);
    pending_ += rect;
}

// Works at two levels. A change of caption, width, font or ink lays the text out again; a mere
// move or new background keeps the layout, because lines are stored relative to the text area.
// Alignment is not compared, so it must stay constant for a given label, as it does in Sync.
void BoardWidget::Mirror(Label& label, const Look& look) {
    const bool relayout = label.source != look.caption || label.rect.width() != look.rect.width() ||
                          label.family != look.family || label.pt != look.pt ||
                          label.bold != look.bold || label.ink != look.ink;
    if (!relayout && label.rect == look.rect && label.back == look.back && label.border == look.border)
        return;
    // The old place must be marked before it is overwritten, or the label would stay visible where
    // it was.
    Repaint(label.rect);
    Repaint(look.rect);
    label.rect = look.rect;
    label.back = look.back;
    label.border = look.border;
    if (!relayout) return;

    label.ink = look.ink;
    label.family = look.family;
    label.pt = look.pt;
    label.bold = look.bold;
    label.font = look::PointFont(look.family, look.pt, look.bold);
    label.source = look.caption;
    // A border takes one pixel from each direction: a 40 by 30 square leaves 39 by 29 for its
    // text.
    const QSize room = TextArea(look.rect, look.border).size();
    QTextOption option(look.align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // One layout per line: a static text draws a line separator as a space.
    label.lines.clear();
    qreal top = 0, widest = 0;
    const qreal emptyLine = QFontMetricsF(label.font).height();
    for (const QString& line : look::ShownLines(look.caption)) {
        QStaticText text(line);
        text.setTextFormat(Qt::PlainText);
        text.setTextOption(option);
        text.setTextWidth(room.width());
        // Fixes the font before size() is read below; the measurements would otherwise come from
        // the default font.
        text.prepare(QTransform(), label.font);
        label.lines.push_back({top, text});
        widest = std::max(widest, text.size().width());
        top += line.isEmpty() ? emptyLine : text.size().height();
    }
    label.overflows = top > room.height() || widest > room.width();
    // PaintLabel prefers a picture to the lines, so one left from an earlier layout would hide the
    // new text.
    label.picture = QPixmap();
    if (label.font.pixelSize() > kLargestCachedGlyph && !look.caption.empty()) {
        const qreal ratio = devicePixelRatioF();
        // The picture is exactly as large as the text area, so its edge cuts off overflowing text
        // without a clip.
        label.picture = QPixmap(room * ratio);
        label.picture.setDevicePixelRatio(ratio);
        label.picture.fill(Qt::transparent);
        QPainter painter(&label.picture);
        PaintLines(painter, QPoint(0, 0), label);
    }
}

template <class Model, class LookOf>
void BoardWidget::MirrorAll(std::vector<Label>& painted, const std::vector<Model>& model,
                            LookOf lookOf) {
    // Labels are matched by index. When the model shrinks from 5 entries to 3, the places of
    // entries 3 and 4 must be marked before resize forgets them.
    for (std::size_t i = model.size(); i < painted.size(); ++i) Repaint(painted[i].rect);
    painted.resize(model.size());
    for (std::size_t i = 0; i < model.size(); ++i) Mirror(painted[i], lookOf(model[i]));
}

void BoardWidget::MirrorDie() {
    const DieSurface& die = screen_.Picture1;
    if (die.drawn == die_.drawn && die.face == die_.face && die.pipColor == die_.pipColor) return;
    die_ = die;
    Repaint(ToQRect(kDieRect));
}

void BoardWidget::Sync() {
    const QColor back = look::ToQColor(screen_.windowBack);
    if (back != back_) {
        back_ = back;
        // The background shows wherever no label covers it, so a new colour needs the whole widget
        // painted.
        Repaint(rect());
    }
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    MirrorAll(panels_, screen_.Label2, [&](const PanelLabel& panel) {
        return Look{QRect(panel.left, panel.top, panel.width, panel.height),
                    look::ToQColor(panel.back), false, Qt::black, look::kPMincho, 9, false,
                    panel.caption, topLeft};
    });
    static const std::string kRest = "休";
    Mirror(message_, {ToQRect(kMessageRect), look::ToQColor(kMessageBack), false, Qt::white,
                      look::kPMincho, 9, false, screen_.Label3, topLeft});
    Mirror(info_, {ToQRect(kInfoRect), kTransparent, false, Qt::black, look::kPMincho, 9, false,
                   screen_.Label4, topLeft});
    MirrorAll(squares_, screen_.Label1, [&](const SquareLabel& square) {
        return Look{square.visible ? QRect(square.left, square.top, square.width, square.height)
                                   : QRect(),
                    look::ToQColor(square.back), true, Qt::black, look::kMincho, square.fontSize,
                    square.bold, square.caption, topLeft};
    });
    for (int i = 0; i < 4; ++i) {
        const PieceImage& piece = screen_.Image1[i];
        const QRect place =
            PlaceOf(piece.left, piece.top, PieceImage::size, PieceImage::size, piece.visible);
        // Places are compared after rounding, so a move from 10.1 to 10.4 costs no repaint.
        if (place != pieces_[i].rect) {
            Repaint(pieces_[i].rect);
            Repaint(place);
            pieces_[i].rect = place;
        }
        const RestMarker& marker = screen_.Label6[i];
        Mirror(markers_[i],
               {PlaceOf(marker.left, marker.top, RestMarker::width, RestMarker::height,
                        marker.visible),
                kTransparent, false, look::ToQColor(MarkerColor(i)), look::kPMincho, 24, false,
                kRest, topLeft});
    }
    Mirror(counter_, {ToQRect(kCounterRect), kTransparent, false, Qt::black, look::kMincho, 144,
                      true, screen_.Label5, Qt::AlignHCenter | Qt::AlignTop});
    MirrorDie();
}

void BoardWidget::PaintLines(QPainter& painter, QPoint origin, const Label& label) {
    painter.setFont(label.font);
    painter.setPen(label.ink);
    for (const Line& line : label.lines)
        painter.drawStaticText(QPointF(origin.x(), origin.y() + line.top), line.text);
}

void BoardWidget::PaintLabel(QPainter& painter, const Label& label) const {
    if (label.back.isValid()) painter.fillRect(label.rect, label.back);
    if (label.border) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // A one pixel pen draws an outline one pixel wider and higher than its rectangle; taking
        // one off keeps the right and bottom lines inside the label.
        painter.drawRect(label.rect.adjusted(0, 0, -1, -1));
    }
    if (label.source.empty()) return;
    const QRect area = TextArea(label.rect, label.border);
    // The ink is already in the picture, which is why Mirror counts a new ink as a reason for a
    // new layout.
    if (!label.picture.isNull()) {
        painter.drawPixmap(area.topLeft(), label.picture);
        return;
    }
    // Text that does not fit is cut off at the label's edge.
    if (label.overflows) painter.setClipRect(area);
    PaintLines(painter, area.topLeft(), label);
    // The labels share one painter, so a clip left on would cut off whatever is drawn next.
    if (label.overflows) painter.setClipping(false);
}

void BoardWidget::PaintDie(QPainter& painter) const {
    const QRect area = ToQRect(kDieRect);
    if (!die_.drawn) {
        painter.fillRect(area, look::ToQColor(kGrey));
        return;
    }
    painter.fillRect(area, Qt::white);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.left(), area.top(), 31, 31);
    const char* pattern = DiePattern(die_.face);
    // A face without a pattern leaves the die blank inside its frame.
    if (pattern == nullptr) return;
    const QColor pip = die_.face == 1 ? look::ToQColor(die_.pipColor) : QColor(Qt::black);
    painter.setPen(pip);
    painter.setBrush(pip);
    for (int i = 0; i < 9; ++i) {
        if (pattern[i] != '1') continue;
        // The pattern runs down the columns, from the left: index 5 is column 1, row 2, so its
        // centre lies 16 right of and 26 below the die's corner.
        const QPoint centre(area.left() + (i / 3) * 10 + 6, area.top() + (i % 3) * 10 + 6);
        painter.drawEllipse(centre, 3, 3);
    }
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    pending_ = QRegion();
    const QRegion& region = event->region();
    QPainter painter(this);
    // Qt does not clear an opaque widget, so the background has to be filled here before anything
    // is drawn over it.
    for (const QRect& r : region) painter.fillRect(r, back_);
    const auto paint = [&](const Label& label) {
        // A label that touches the region is drawn whole; Qt clips the painter to the region, so
        // pixels outside it stay as they are.
        if (!label.rect.isNull() && region.intersects(label.rect)) PaintLabel(painter, label);
    };
    // From the bottom up: panels, message line, info box, squares, then each
    // piece under its rest marker with the higher seat in front, then the
    // step counter over everything.
    for (const Label& panel : panels_) paint(panel);
    paint(message_);
    paint(info_);
    for (const Label& square : squares_) paint(square);
    for (int i = 0; i < 4; ++i) {
        const QRect& place = pieces_[i].rect;
        if (!place.isNull() && region.intersects(place))
            painter.drawPixmap(place.topLeft(), piecePictures_[i]);
        paint(markers_[i]);
    }
    paint(counter_);
    if (region.intersects(ToQRect(kDieRect))) PaintDie(painter);
}

}  // namespace masu
