#include "ui/BoardWidget.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/Look.h"
#include "ui/BoardAccessible.h"

namespace masu::ui {
namespace {

const std::optional<Color> kTransparent;  // no background
const std::vector<NameSpan> kNoNames;     // the text of a square, the step counter, a rest marker

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

// QRect::intersects, inline: the paint checks every label against each area.
bool Overlap(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom() && !a.isNull() && !b.isNull();
}

// Where a rectangle of the board falls in device pixels: each edge on the
// device pixel nearest to it, so rectangles that touch keep touching at any
// scale and one that ends where another begins never overlaps it.
QRect DeviceRect(const QRect& r, qreal ratio) {
    if (r.isNull()) return r;
    return QRect(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)),
                 QPoint(qRound((r.right() + 1) * ratio) - 1, qRound((r.bottom() + 1) * ratio) - 1));
}

// A line one pixel wide on the board, in whole device pixels.
int DeviceLine(qreal ratio) { return std::max(1, qRound(ratio)); }

// Fills a rectangle with a frame of the given width inside its edge.
void FillFramed(QPainter& painter, const QRect& rect, int line, const QColor& frame, const QColor& inside) {
    painter.fillRect(rect, frame);
    painter.fillRect(rect.adjusted(line, line, -line, -line), inside);
}

int Area(const QRect& r) { return r.width() * r.height(); }

// Two rectangles whose union is a rectangle (pieces side by side on a
// square, gliding together) become that one rectangle, until no such pair is
// left: their common pixels are painted once, and the region is cheaper to
// build. The area repainted stays the same.
void MergeRectangles(std::vector<QRect>& rects) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const QRect around = rects[i] | rects[j];
                if (Area(around) != Area(rects[i]) + Area(rects[j]) - Area(rects[i] & rects[j])) continue;
                rects[i] = around;
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
}

QRect PlaceOf(float left, float top, int width, int height, bool visible) {
    if (!visible) return QRect();
    return QRect(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), width,
                 height);
}

// A piece's picture as the generator drew it for this scale, or else for
// the next larger one made smaller, in whole device pixels.
QPixmap LoadPiece(int player, qreal pixelRatio) {
    const int size = qRound(PieceImage::size * pixelRatio);
    const struct {
        const char* suffix;
        int size;
    } drawn[] = {{"", 32}, {"@1.25x", 40}, {"@1.5x", 48}, {"@2x", 64}};
    const auto* fits = std::find_if(std::begin(drawn), std::end(drawn), [&](const auto& d) { return d.size >= size; });
    if (fits == std::end(drawn)) --fits;
    QPixmap picture(QStringLiteral(":/pieces/piece%1%2.png").arg(player).arg(QLatin1String(fits->suffix)));
    if (picture.isNull()) return picture;
    picture.setDevicePixelRatio(1);  // drawn in device pixels, whatever its name says
    return picture.width() == size ? picture
                                   : picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Stands in for a piece picture that is not built in: a disc in the
// player's strong colour.
QPixmap PlaceholderPiece(int player, qreal pixelRatio) {
    const int size = PieceImage::size;
    QPixmap picture(QSize(qRound(size * pixelRatio), qRound(size * pixelRatio)));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixelRatio, pixelRatio);
    const QColor strong = ToQColor(PlayerColor(player, true));
    painter.setPen(QPen(strong.darker(160), 2));
    painter.setBrush(strong);
    painter.drawEllipse(QRectF(4, 4, size - 8, size - 8));
    return picture;
}

}  // namespace

namespace {
constexpr const char* kRestMark = Listed("rest", "休");
}  // namespace

BoardWidget::BoardWidget(const Screen& screen, QWidget* parent)
    : QWidget(parent), screen_(&screen), texts_(&OwnTexts()), restMark_(kRestMark) {
    setFixedSize(kBoardWidth, kBoardHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent fills every pixel it is given
    setFont(PointFont(kPMincho, 9));
    InstallBoardAccessibility();
    FollowScale();
    Sync();
}

void BoardWidget::LoadPieces() {
    for (int i = 0; i < kMaxPlayers; ++i) {
        const QPixmap picture = LoadPiece(i, ratio_);
        piecePictures_[i] = picture.isNull() ? PlaceholderPiece(i, ratio_) : picture;
    }
}

// Faces and pictures are made for the pixels of one scale: on a screen of
// another, every one of them is made again. The window calls this when it
// moves to another screen, not every tick: asking a widget for its scale
// costs more than the rest of an idle tick's look at the model.
void BoardWidget::FollowScale() {
    if (devicePixelRatioF() == ratio_) return;
    ratio_ = devicePixelRatioF();
    LoadPieces();
    faces_.clear();
    for (std::vector<Label>* group : {&squares_, &panels_})
        for (Label& label : *group) Render(label);
    for (Label* label : {&message_, &info_, &counter_}) Render(*label);
    for (Label& marker : markers_) Render(marker);
    update();
}

void BoardWidget::Repaint(const QRect& rect) {
    if (!rect.isNull()) changed_.push_back(rect);
}

void BoardWidget::Repaint(const QRect& before, const QRect& after) {
    // A short move is one rectangle over both places; so is a jump that
    // leaves little between them, as one more rectangle to paint costs more
    // than those pixels.
    const int apart = Area(before) + Area(after);
    if (before.intersects(after) || (!before.isNull() && Area(before | after) * 2 <= apart * 3)) {
        Repaint(before.united(after));
    } else {
        Repaint(before);
        Repaint(after);
    }
}

// Whether a label shows what `look` asks for, wherever it stands and
// whatever its size: caption first, the field that differs most often.
[[gnu::always_inline]] inline bool BoardWidget::SameStyle(const Label& label, const Look& look) {
    return label.source == look.caption && label.names == look.names && label.back == look.back &&
           label.pt == look.pt && label.bold == look.bold && label.ink == look.ink && label.family == look.family &&
           label.border == look.border && label.align == look.align && label.keepsLastLine == look.keepsLastLine;
}

// Inlined into Sync(): nearly every call finds the label as it was, and that
// answer comes first, each field compared once, so an idle tick costs little.
[[gnu::always_inline]] inline void BoardWidget::Mirror(Label& label, const Look& look) {
    if (label.rect == look.rect && SameStyle(label, look)) return;
    const bool relayout = label.source != look.caption || label.names != look.names ||
                          label.rect.width() != look.rect.width() || label.family != look.family ||
                          label.pt != look.pt || label.bold != look.bold || label.ink != look.ink ||
                          label.align != look.align || label.keepsLastLine != look.keepsLastLine;
    const bool restyled = relayout || label.rect.size() != look.rect.size() ||
                          label.back != look.back || label.border != look.border;
    Repaint(label.rect, look.rect);
    if (!restyled) {  // moved only; at a fractional scale its device size may change
        const bool resized = DeviceRect(label.rect, ratio_).size() != DeviceRect(look.rect, ratio_).size();
        label.rect = look.rect;
        if (resized) Render(label);
        return;
    }
    KeepFace(label);
    if (TakeFace(label, look)) return;
    label.rect = look.rect;
    label.back = look.back;
    label.border = look.border;
    if (relayout) Layout(label, look);
    Render(label);
}

// Keeps a copy of the label's face as it is now (pictures and laid-out text
// are shared, so the copy is cheap). The oldest faces go first, once there
// are more than a board of labels or they hold more than a megabyte at 1x
// (and as many more device pixels at a higher scale): what the board reuses,
// the panels' highlights and the captions of a blank turn, fits in that, and
// more only raises the game's peak memory.
void BoardWidget::KeepFace(const Label& label) {
    constexpr std::size_t kMostFaces = 128;
    const auto mostBytes = static_cast<qint64>(1024 * 1024 * ratio_ * ratio_);
    if (label.face.isNull()) return;
    faces_.push_back(label);
    qint64 bytes = 0;
    std::size_t kept = 0;
    for (auto face = faces_.rbegin(); face != faces_.rend(); ++face) {
        bytes += static_cast<qint64>(face->face.width()) * face->face.height() * 4;
        if (++kept > kMostFaces || bytes > mostBytes) {
            faces_.erase(faces_.begin(), face.base());
            return;
        }
    }
}

// Gives the label a kept face that looks as `look` asks, if there is one.
bool BoardWidget::TakeFace(Label& label, const Look& look) {
    const auto found = std::find_if(faces_.rbegin(), faces_.rend(), [&](const Label& kept) {
        return kept.rect.size() == look.rect.size() && kept.face.size() == DeviceRect(look.rect, ratio_).size() &&
               SameStyle(kept, look);
    });
    if (found == faces_.rend()) return false;
    label = std::move(*found);
    label.rect = look.rect;
    faces_.erase(std::next(found).base());
    return true;
}

// Where a label's text goes: inside the border's top and left line. Glyphs
// keep a little space on their right, so a line may run up to the right and
// bottom border lines; "スタート" then fits on one line of the start square.
QRect BoardWidget::TextArea(const QRect& rect, bool border) { return border ? rect.adjusted(1, 1, 0, 0) : rect; }

void BoardWidget::Layout(Label& label, const Look& look) {
    label.ink = look.ink;
    label.family = look.family;
    label.pt = look.pt;
    label.bold = look.bold;
    label.align = look.align;
    label.keepsLastLine = look.keepsLastLine;
    label.font = BoardFont(look.family, look.pt, look.bold);
    label.source = look.caption;
    label.names = look.names;
    label.lines.clear();
    // A hidden or empty label shows no text: its font is not even loaded
    // (the step counter's and the rest markers' big faces wait for their
    // first showing, which keeps start-up short).
    if (look.rect.isNull() || look.caption.empty()) return;
    const QRect area = TextArea(look.rect, look.border);
    label.lines = look.keepsLastLine
                      ? LayOutKeepingLastLine(look.caption, look.names, label.font, look.align, area.width(),
                                              area.height())
                      : LayOutText(look.caption, look.names, label.font, look.align, area.width());
}

std::vector<BoardWidget::Line> BoardWidget::LayOutKeepingLastLine(const std::string& text,
                                                                  const std::vector<NameSpan>& names,
                                                                  const QFont& font, Qt::Alignment align, int width,
                                                                  int height) {
    // Each line takes at least a line's height: a text of more lines than
    // the panel holds is cut without laying each of them out.
    const QStringList shown = LabelLines(text, names);
    if (shown.size() * QFontMetricsF(font).height() <= height) {
        std::vector<Line> lines = LayOutText(text, names, font, align, width);
        if (lines.size() < 2 || lines.back().top + lines.back().text.size().height() <= height) return lines;
    }
    // The head's lines joined by spaces and cut to the width; its names are
    // isolated already, and each isolate the cut leaves open is closed.
    QString head = QFontMetricsF(font).elidedText(shown.mid(0, shown.size() - 1).join(u' '), Qt::ElideRight, width);
    const qsizetype open = head.count(QChar(0x2066)) + head.count(QChar(0x2067)) + head.count(QChar(0x2068));
    head += QString(open, QChar(0x2069));
    return LayOutText(head.toStdString() + "\n" + shown.back().toStdString(), {}, font, align, width);
}

std::vector<BoardWidget::Line> BoardWidget::LayOutText(const std::string& text, const std::vector<NameSpan>& names,
                                                       const QFont& font, Qt::Alignment align, int width) {
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // One layout per line: a static text draws a line separator as a space.
    std::vector<Line> lines;
    const QStringList shown = LabelLines(text, names);
    // A glyph that rises above the font's ascent (the voicing mark of a
    // bold "ゴ") would run onto the label's top edge: the text starts
    // that much lower.
    // Measured on the smoothed glyphs, so that a caption stands where it
    // stands in a smoothed font: unsmoothed bold glyphs end a pixel higher
    // or lower.
    qreal top = 0;
    if (!shown.isEmpty() && !shown.front().isEmpty()) {
        QFont smooth = font;
        smooth.setStyleStrategy(QFont::PreferDefault);
        const QFontMetricsF metrics(smooth);
        top = std::max<qreal>(0, std::round(-(metrics.ascent() + metrics.tightBoundingRect(shown.front()).top())));
    }
    std::optional<qreal> emptyLine;
    for (const QString& line : shown) {
        if (line.isEmpty()) {
            if (!emptyLine) emptyLine = QFontMetricsF(font).height();
            top += *emptyLine;
            continue;
        }
        QStaticText laid(line);
        laid.setTextFormat(Qt::PlainText);
        // A line reads in the direction of its first letter outside the
        // names, which are isolated: an Arabic text right to left, and
        // aligned to the right, whatever a name holds.
        option.setTextDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        laid.setTextOption(option);
        laid.setTextWidth(width);
        laid.prepare(QTransform(), font);
        // Each line starts on a whole pixel, so it stands in the same place
        // at every scale.
        lines.push_back({std::round(top), laid});
        top += laid.size().height();
    }
    return lines;
}

void BoardWidget::Render(Label& label) const {
    label.face = QPixmap();
    const bool blank = !label.back && !label.border && label.source.empty();
    if (label.rect.isNull() || blank) return;
    // The face is made in device pixels, its edges and border on whole
    // ones; its text is drawn at the scale, inside the border.
    label.face = QPixmap(DeviceRect(label.rect, ratio_).size());
    const QColor back = label.back ? ToQColor(*label.back) : QColor(Qt::transparent);
    const int line = label.border ? DeviceLine(ratio_) : 0;
    label.face.fill(back);
    QPainter painter(&label.face);
    if (label.border) FillFramed(painter, label.face.rect(), line, Qt::black, back);
    painter.translate(line, line);
    painter.scale(ratio_, ratio_);
    // Text that does not fit is cut off at the label's edge, as the face is.
    painter.setFont(label.font);
    painter.setPen(ToQColor(label.ink));
    if (label.bold && label.font.pixelSize() >= kOwnBoldPixels) {
        PaintOwnBold(painter, label);
        return;
    }
    for (const Line& text : label.lines) painter.drawStaticText(QPointF(0, text.top), text.text);
}

// Big bold text: each line's outline, filled and stroked around, placed as
// its laid-out line stands.
void BoardWidget::PaintOwnBold(QPainter& painter, const Label& label) {
    const QFontMetricsF metrics(label.font);
    const QColor ink = ToQColor(label.ink);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Line& line : label.lines) {
        const qreal width = line.text.textWidth();
        const qreal advance = metrics.horizontalAdvance(line.text.text());
        const qreal left = label.align & Qt::AlignHCenter ? (width - advance) / 2 : 0;
        QPainterPath path;
        path.addText(QPointF(left, line.top + metrics.ascent()), label.font,
                     line.text.text());
        painter.strokePath(path, QPen(ink, OwnBoldStroke(label.font), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(path, ink);
    }
}

template <class Model, class LookOf>
void BoardWidget::MirrorAll(std::vector<Label>& painted, const std::vector<Model>& model,
                            LookOf lookOf) {
    for (std::size_t i = model.size(); i < painted.size(); ++i) Repaint(painted[i].rect);
    painted.resize(model.size());
    for (std::size_t i = 0; i < model.size(); ++i) Mirror(painted[i], lookOf(model[i]));
}

void BoardWidget::MirrorDie() {
    const DieSurface& die = screen_->die;
    if (die.drawn == die_.drawn && die.face == die_.face && die.pipColor == die_.pipColor) return;
    die_ = die;
    Repaint(ToQRect(kDieRect));
}

void BoardWidget::SetTexts(const Texts& texts) {
    texts_ = &texts;
    restMark_ = texts.Translate("rest", kRestMark);
}

void BoardWidget::Sync() {
    if (QAccessible::isActive()) AnnounceBoardChanges(*this);
    changed_.clear();
    const QColor back = ToQColor(screen_->windowBack);
    if (back != back_) {
        back_ = back;
        Repaint(rect());
    }
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    MirrorAll(panels_, screen_->panels, [&](const PanelLabel& panel) {
        return Look{QRect(panel.left, panel.top, panel.width, panel.height),
                    panel.back, false, kBlack, kPMincho, 9, false,
                    panel.caption.text, panel.caption.names, topLeft, true};
    });
    Mirror(message_, {ToQRect(kMessageRect), kMessageBack, false, kWhite,
                      kPMincho, 9, false, screen_->messageLine.text, screen_->messageLine.names, topLeft});
    Mirror(info_, {ToQRect(kInfoRect), kTransparent, false, kBlack, kPMincho, 9, false,
                   screen_->infoBox.text, screen_->infoBox.names, topLeft});
    MirrorAll(squares_, screen_->squares, [&](const SquareLabel& square) {
        return Look{square.visible ? QRect(square.left, square.top, square.width, square.height)
                                   : QRect(),
                    square.back, true, kBlack, kMincho, square.fontSize,
                    square.bold, square.caption, kNoNames, topLeft};
    });
    for (int i = 0; i < kMaxPlayers; ++i) {
        const PieceImage& piece = screen_->pieces[i];
        const QRect place =
            PlaceOf(piece.left, piece.top, PieceImage::size, PieceImage::size, piece.visible);
        if (place != pieces_[i].rect) {
            Repaint(pieces_[i].rect, place);
            pieces_[i].rect = place;
        }
        const RestMarker& marker = screen_->restMarkers[i];
        Mirror(markers_[i],
               {PlaceOf(marker.left, marker.top, RestMarker::width, RestMarker::height,
                        marker.visible),
                kTransparent, false, MarkerColor(i), kPMincho, 24, false,
                restMark_, kNoNames, topLeft});
    }
    Mirror(counter_, {ToQRect(kCounterRect), kTransparent, false, kBlack, kMincho, 144,
                      true, screen_->stepCounter, kNoNames, Qt::AlignHCenter | Qt::AlignTop});
    MirrorDie();
    if (changed_.empty()) return;
    MergeRectangles(changed_);
    QRegion changed;
    for (const QRect& rect : changed_) changed += rect;
    pending_ += changed;
    pendingRects_.insert(pendingRects_.end(), changed_.begin(), changed_.end());
    update(pending_);  // one request: each one costs the widget's repaint bookkeeping
}

// The die is a few rectangles and discs, drawn where it is asked for.
void BoardWidget::PaintDie(QPainter& painter, qreal ratio) const {
    const QRect device = DeviceRect(ToQRect(kDieRect), ratio);
    if (!die_.drawn) {
        painter.fillRect(device, ToQColor(kGrey));
        return;
    }
    FillFramed(painter, device, DeviceLine(ratio), Qt::black, Qt::white);
    const char* pattern = DiePattern(die_.face);
    if (pattern == nullptr) return;
    // The pips are drawn at the scale.
    const QTransform devicePixels = painter.transform();
    painter.scale(ratio, ratio);
    const QRect die = ToQRect(kDieRect);
    const QColor pip = die_.face == 1 ? ToQColor(die_.pipColor) : QColor(Qt::black);
    painter.setPen(pip);
    painter.setBrush(pip);
    for (int i = 0; i < 9; ++i)
        if (pattern[i] == '1') painter.drawEllipse(die.topLeft() + QPoint((i / 3) * 10 + 6, (i % 3) * 10 + 6), 3, 3);
    painter.setTransform(devicePixels);
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The board is painted in device pixels, each rectangle where
    // DeviceRect puts it, so that nothing falls between two pixels.
    const qreal ratio = painter.device()->devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    // One rectangle at a time: a plain rectangle clip keeps copying pixels
    // on the painter's fast paths. When the repaint is just what Sync()
    // asked for, its own rectangles are fewer than the region's bands (one
    // per moved piece, where the bands cut overlapping places apart).
    const QRegion& region = event->region();
    const auto paint = [&](const QRect& area) {
        PaintArea(painter, area, ratio);
    };
    if (region == pending_) {
        for (const QRect& area : pendingRects_) paint(area);
        pending_ = QRegion();
        pendingRects_.clear();
        return;
    }
    for (const QRect& area : region) paint(area);
    // What changed outside this repaint is still to be painted.
    if (pending_.isEmpty()) return;
    pending_ -= region;
    pendingRects_.assign(pending_.begin(), pending_.end());
}

void BoardWidget::PaintArea(QPainter& painter, const QRect& area, qreal ratio) const {
    // The device pixels of the area as DeviceRect places it: every label
    // that has pixels there overlaps the area, so each pixel is painted as a
    // repaint of the whole board paints it.
    const QRect pixels = DeviceRect(area, ratio);
    painter.setClipRect(pixels);
    painter.fillRect(pixels, back_);
    const auto paint = [&](const Label& label) {
        if (Overlap(area, label.rect) && !label.face.isNull())
            painter.drawPixmap(DeviceRect(label.rect, ratio).topLeft(), label.face);
    };
    // From the bottom up: panels, message line, info box, squares, then each
    // piece under its rest marker with the higher seat in front, then the
    // step counter over everything.
    for (const Label& panel : panels_) paint(panel);
    paint(message_);
    paint(info_);
    for (const Label& square : squares_) paint(square);
    for (int i = 0; i < kMaxPlayers; ++i) {
        const QRect& place = pieces_[i].rect;
        if (Overlap(area, place))
            painter.drawPixmap(DeviceRect(place, ratio).topLeft(), piecePictures_[i]);
        paint(markers_[i]);
    }
    paint(counter_);
    if (Overlap(area, ToQRect(kDieRect))) PaintDie(painter, ratio);
}

}  // namespace masu::ui
