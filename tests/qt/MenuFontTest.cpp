// The menu bar, its menus and the message boxes draw their access keys as
// letters: on a desktop whose default face is Debian's Japanese one,
// IPAGothic, whose Latin is fixed-pitch, the "O" of オプション(O) is as wide
// as "0" and reads as one. The game's Japanese menus use the proportional UI
// Gothic instead; English menus keep the desktop's proportional font.
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>

#include <gtest/gtest.h>

#include "tests/qt/QtTestSupport.h"
#include "ui/Look.h"

namespace masu {
namespace {

// Menus in English: every menu text translated.
class EnglishMenus final : public Texts {
public:
    std::string Translate(std::string_view, std::string_view source) const override {
        return source == "オプション(&O)" ? "Options(&O)" : std::string(source);
    }
};

// The desktop's default font for the length of a test, and the menu font
// chosen from it; both as they were afterwards.
class DesktopFont {
public:
    DesktopFont(const QString& family, const Texts& texts) : saved_(QApplication::font()) {
        QFont font = saved_;
        font.setFamilies({family});
        QApplication::setFont(font);
        ui::UseMenuFont(texts);
    }
    ~DesktopFont() {
        QApplication::setFont(saved_);
        for (const char* kind : {"QMenuBar", "QMenu", "QMessageBox"}) QApplication::setFont(saved_, kind);
    }

private:
    QFont saved_;
};

// "(O)" and "(0)" as a font draws them.
QImage Drawn(const QFont& font, const QString& text) {
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(2, 24), text);
    return image;
}

// How the font sets "O" apart from "0": wider, and drawn otherwise.
void ExpectOTellsFromZero(const QFont& font, const char* where) {
    SCOPED_TRACE(where);
    const QFontMetricsF metrics(font);
    EXPECT_GT(metrics.horizontalAdvance(u'O'), metrics.horizontalAdvance(u'0'))
        << QFontInfo(font).family().toStdString() << " draws O as wide as 0";
    EXPECT_NE(Drawn(font, QStringLiteral("(O)")), Drawn(font, QStringLiteral("(0)")));
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAPGothic"));
}

// On the Japanese desktop's fixed-pitch default: the menu bar, a menu and
// the About box each in the proportional Gothic.
TEST(MenuFont, JapaneseMenusAndMessageBoxesTellOFromZero) {
    const DesktopFont desktop(QStringLiteral("IPAGothic"), OwnTexts());
    ASSERT_EQ(QFontMetricsF(QApplication::font()).horizontalAdvance(u'O'),
              QFontMetricsF(QApplication::font()).horizontalAdvance(u'0'))
        << "the desktop's face is not the fixed-pitch one";
    qttest::RealWindow w;
    const QMenuBar* bar = w.window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ExpectOTellsFromZero(bar->font(), "menu bar");
    const QList<QMenu*> menus = bar->findChildren<QMenu*>();
    ASSERT_FALSE(menus.isEmpty());
    ExpectOTellsFromZero(menus.front()->font(), "menu");
    bool answered = false;
    qttest::AnswerModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        const QList<QLabel*> labels = box->findChildren<QLabel*>();
        ASSERT_FALSE(labels.isEmpty());
        for (const QLabel* label : labels) ExpectOTellsFromZero(label->font(), "About box");
        answered = true;
        box->accept();
    });
    qttest::ChooseFromMenu(w.window, {Qt::Key_H, Qt::Key_A});
    EXPECT_TRUE(answered) << "no About box opened";
}

// The game's Japanese menus take the proportional Gothic on any desktop;
// English menus keep a proportional desktop font as it is, and leave only
// a fixed-pitch one.
TEST(MenuFont, FollowsTheMenusLanguageAndTheDesktopsPitch) {
    const EnglishMenus english;
    const struct {
        const char* desktop;
        const Texts& texts;
        bool uiGothic;
    } cases[] = {{"DejaVu Sans", OwnTexts(), true},
                 {"IPAGothic", OwnTexts(), true},
                 {"DejaVu Sans", english, false},
                 {"IPAGothic", english, true},
                 {"DejaVu Sans Mono", english, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + (&c.texts == &english ? " in English" : " in Japanese"));
        const DesktopFont desktop(QString::fromUtf8(c.desktop), c.texts);
        const QFont menu = ui::MenuFont(c.texts);
        if (c.uiGothic) {
            EXPECT_EQ(QFontInfo(menu).family(), QStringLiteral("IPAPGothic"));
        } else {
            EXPECT_EQ(menu, QApplication::font());
        }
        EXPECT_EQ(menu.pixelSize(), QApplication::font().pixelSize());
        EXPECT_EQ(menu.pointSizeF(), QApplication::font().pointSizeF());
    }
}

}  // namespace
}  // namespace masu
