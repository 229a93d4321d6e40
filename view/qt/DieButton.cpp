/*
 * Paints the button from a small store of finished pictures: each paint gathers the current look,
 * searches for an identical kept picture, has the style draw one only on a miss, and copies the
 * result to the widget.
 */
#include "view/qt/DieButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace masu {

void DieButton::paintEvent(QPaintEvent*) {
    constexpr std::size_t kMostPictures = 16;
    QStyleOptionButton option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    // Everything the style draws the button from, so a kept picture is used
    // only where the style would draw the very same one.
    Picture key{option.text,
                static_cast<int>(option.state),
                static_cast<int>(option.features),
                option.rect.size(),
                option.palette.cacheKey(),
                font().key(),
                ratio,
                {}};
    const auto same = [&](const Picture& kept) {
        return kept.text == key.text && kept.state == key.state && kept.features == key.features &&
               kept.size == key.size && kept.palette == key.palette && kept.font == key.font &&
               kept.ratio == key.ratio;
    };
    auto found = std::find_if(pictures_.begin(), pictures_.end(), same);
    if (found == pictures_.end()) {
        // Evicts the oldest drawn, not the least recently used: with 16 kept, a 17th look drops
        // the first.
        if (pictures_.size() >= kMostPictures) pictures_.erase(pictures_.begin());
        // Sized in device pixels: 100x40 at ratio 1.5 gives 150x60, while the style still draws in
        // logical coordinates.
        key.picture = QPixmap(option.rect.size() * ratio);
        key.picture.setDevicePixelRatio(ratio);
        // A new pixmap's contents are undefined, and the style may leave corners unpainted.
        key.picture.fill(Qt::transparent);
        QPainter onPicture(&key.picture);
        onPicture.setFont(font());
        style()->drawControl(QStyle::CE_PushButton, &option, &onPicture, this);
        // Painting must finish before the pixmap is moved into the store.
        onPicture.end();
        pictures_.push_back(std::move(key));
        // The insertion may invalidate iterators, so the new entry is looked up afresh.
        found = std::prev(pictures_.end());
    }
    QPainter painter(this);
    painter.drawPixmap(option.rect.topLeft(), found->picture);
}

}  // namespace masu
