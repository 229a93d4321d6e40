// The die button: a push button that keeps the pictures of the few looks it
// takes in a game ("さいころ", "停止" and "OK", enabled or not, pressed,
// under the mouse, with the keyboard focus). Its caption changes several
// times a turn, and laying out and drawing it again each time costs more
// than a whole frame of moving pieces.
#pragma once

#include <QPixmap>
#include <QPushButton>

#include <vector>

namespace masu::ui {

class DieButton : public QPushButton {
    Q_OBJECT
public:
    explicit DieButton(QWidget* parent = nullptr) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything the style draws the button from.
    struct Look {
        QString text;
        int state;
        int features;
        QSize size;
        qint64 palette;
        QString font;
        qreal ratio;
        friend bool operator==(const Look&, const Look&) = default;
    };
    struct Picture {
        Look look;
        QPixmap picture;
    };
    std::vector<Picture> pictures_;  // newest last
};

}  // namespace masu::ui
