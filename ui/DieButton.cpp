/*
 * Paints a push button from pictures kept per look: the style draws a look once into a pixmap, and
 * later paints of an equal look only copy that pixmap to the screen.
 */
#include "ui/DieButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace masu::ui {

void DieButton::paintEvent(QPaintEvent*) {
    constexpr std::size_t kMostPictures = 16;
    QStyleOptionButton option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    // A kept picture is used only where the style would draw the very same one.
    const Look look{option.text, static_cast<int>(option.state), static_cast<int>(option.features),
                    option.rect.size(), option.palette.cacheKey(), font().key(), ratio};
    auto found = std::find_if(pictures_.begin(), pictures_.end(),
                              [&](const Picture& kept) { return kept.look == look; });
    if (found == pictures_.end()) {
        // The oldest picture made goes first, even if it was just used, since a match does not
        // move a picture to the back.
        if (pictures_.size() >= kMostPictures) pictures_.erase(pictures_.begin());
        QPixmap picture(option.rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        onPicture.setFont(font());
        style()->drawControl(QStyle::CE_PushButton, &option, &onPicture, this);
        onPicture.end();
        pictures_.push_back({look, std::move(picture)});
        // push_back may move the vector's storage, so the iterator from the search cannot be used
        // again.
        found = std::prev(pictures_.end());
    }
    QPainter painter(this);
    painter.drawPixmap(option.rect.topLeft(), found->picture);
}

}  // namespace masu::ui
