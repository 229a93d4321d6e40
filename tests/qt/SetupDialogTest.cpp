// The setup dialog on its own: how it opens in both modes, its controls and
// their places, rows and colour words, access keys, and every way to close.
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/GameState.h"
#include "tests/support/PoFile.h"
#include "ui/SetupDialog.h"
#include "tests/qt/QtTestSupport.h"

namespace masu {
namespace {

// Reads the items in list order, so one comparison against a string list checks the wording, the
// order and the number of entries together.
QStringList Entries(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
}

// The setup of a previous game on 20 squares, three seats, hard, no shuffle.
SetupForm PreviousGame() {
    GameState state;
    // Both counts get 20, so the form comes out the same whichever of them FromGame reads.
    state.SquareCount = state.ChosenSquareCount = 20;
    state.PlayerCount = 3;
    state.Difficulty = 2;
    state.ShuffleOrder = false;
    // The seats differ on purpose: computers at 0 and 2 share one name, and the person at 1 has an
    // empty one. A form that filled in blanks or made names unique would fail the test that
    // reopens this game.
    state.IsCom = {true, false, true};
    state.PlayerNames = {"たろう", "", "たろう"};
    state.Positions = {0, 0, 0};
    return SetupForm::FromGame(state);
}

TEST(SetupDialog, OpensForANewGameWithItsDefaults) {
    ui::SetupDialog dialog(SetupForm::Defaults());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ゲーム開始"));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog, which the fixed
    // places checked below rely on.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_GE(dialog.height(), 190);
    // The mask holds both hints, so either button being present makes the result nonzero and fails
    // the check.
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // QFontInfo reports the font that was really found, not the one asked for, so this also fails
    // on a machine where the font is missing.
    EXPECT_EQ(QFontInfo(dialog.font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(QFontInfo(dialog.font()).pixelSize(), 13);

    EXPECT_EQ(Entries(dialog.wayList()), QStringList({"15", "20", "25", "30"}));
    EXPECT_EQ(Entries(dialog.playerCountList()), QStringList({"2", "3", "4"}));
    EXPECT_EQ(Entries(dialog.difficultyList()), QStringList({"易しい", "普通", "難しい"}));
    for (const QComboBox* list : {dialog.wayList(), dialog.playerCountList(), dialog.difficultyList()})
        EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(dialog.wayList()->currentText(), QStringLiteral("30"));
    EXPECT_EQ(dialog.playerCountList()->currentText(), QStringLiteral("4"));
    EXPECT_EQ(dialog.difficultyList()->currentText(), QStringLiteral("普通"));
    EXPECT_TRUE(dialog.shuffleBox()->isChecked());
    EXPECT_EQ(dialog.shuffleBox()->text(), QStringLiteral("シャッフル"));
    // The dialog is never shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() asks instead whether the child would appear once the dialog does.
    for (int i = 0; i < kMaxPlayers; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(dialog.row(i)->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.colorWord(i)->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.manButton(i)->isChecked());
        EXPECT_FALSE(dialog.comButton(i)->isChecked());
        EXPECT_EQ(dialog.nameEdit(i)->text(), QStringLiteral("プレーヤー%1").arg(i + 1));
        EXPECT_EQ(QFontInfo(dialog.nameEdit(i)->font()).family(), QStringLiteral("IPAMincho"));
    }

    // Every control at its place.
    struct Placed {
        const QWidget* control;
        QRect place;
    };
    // The buttons come back in child order: index 0 is OK and index 1 is cancel, as the texts
    // below confirm. The cancel case of the closing test picks its button by the same index.
    const auto buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // Places are relative to each control's own parent. That is why the colour word of row 3 is
    // expected at 0,0 while the row itself sits at 8,160.
    const Placed places[] = {
        {dialog.wayList(), {72, 8, 73, 21}},         {dialog.playerCountList(), {72, 32, 73, 21}},
        {dialog.difficultyList(), {72, 56, 73, 21}}, {buttons[0], {248, 8, 81, 25}},
        {buttons[1], {248, 40, 81, 25}},             {dialog.shuffleBox(), {256, 168, 78, 17}},
        {dialog.row(3), {8, 160, 241, 25}},          {dialog.colorWord(3), {0, 0, 17, 17}},
        {dialog.manButton(3), {24, 0, 57, 17}},      {dialog.comButton(3), {80, 0, 56, 17}},
        {dialog.nameEdit(3), {136, 0, 97, 19}},
    };
    for (const Placed& p : places) EXPECT_EQ(p.control->geometry(), p.place) << p.control->metaObject()->className();
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("OK"));
    EXPECT_TRUE(buttons[0]->isDefault());
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("ｷｬﾝｾﾙ"));
}

TEST(SetupDialog, OkWithoutChangesSetsUpFourPeople) {
    GameState state;
    ui::SetupDialog dialog(SetupForm::Defaults());
    qttest::ShowActive(dialog);
    // The key goes to the dialog, not to the focused list, and QDialog answers Return by clicking
    // its default button, which is OK.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // An assertion, not an expectation, because the next line dereferences the result. Accept then
    // writes the chosen setup into the state, where the checks read it.
    ASSERT_TRUE(dialog.chosen());
    dialog.chosen()->Accept(state);
    EXPECT_EQ(state.SquareCount, 30);
    EXPECT_EQ(state.ChosenSquareCount, 30);
    EXPECT_EQ(state.PlayerCount, 4);
    // The difficulty is the index in the list: 0, 1 and 2 from easy to hard, so the preselected
    // middle entry gives 1.
    EXPECT_EQ(state.Difficulty, 1);
    EXPECT_TRUE(state.ShuffleOrder);
    EXPECT_EQ(state.IsCom, std::vector<bool>(4, false));
    EXPECT_EQ(state.PlayerNames,
              (std::vector<std::string>{"プレーヤー1", "プレーヤー2", "プレーヤー3", "プレーヤー4"}));
}

TEST(SetupDialog, AccessKeysLeadToTheirLists) {
    ui::SetupDialog dialog(SetupForm::Defaults());
    qttest::ShowActive(dialog);
    // The dialog opens with the focus on the way list, so that key comes last: tried first, it
    // would pass without moving anything. Ending there also gives the tab walk below its starting
    // point.
    const struct {
        Qt::Key key;
        QWidget* list;
    } keys[] = {{Qt::Key_P, dialog.playerCountList()},
                {Qt::Key_D, dialog.difficultyList()},
                {Qt::Key_W, dialog.wayList()}};
    for (const auto& k : keys) {
        QTest::keyClick(&dialog, k.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), k.list);
    }
    // From the first list the tab key walks the lists, then the buttons.
    QTest::keyClick(dialog.wayList(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.playerCountList());
    QTest::keyClick(dialog.playerCountList(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.difficultyList());
}

TEST(SetupDialog, ShowsWhereItsFocusIsAsItOpens) {
    ui::SetupDialog dialog(SetupForm::Defaults());
    qttest::ShowActive(dialog);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, dialog.wayList());
    QStyleOption option;
    // initFrom() copies the widget's live state into the option. The focus flag comes from the
    // list, but the keyboard flag comes from an attribute of its window.
    option.initFrom(focused);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus);
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange);
    // The list is painted with its focus frame: not as it is painted once
    // the window forgets the keyboard, when the style leaves the frame out.
    const QImage opened = focused->grab().toImage();
    // The attribute is cleared on the dialog because the list's style option looks it up on the
    // window. The focus itself stays put, so the two pictures differ by the frame and not by a
    // change of focus.
    dialog.setAttribute(Qt::WA_KeyboardFocusChange, false);
    EXPECT_NE(focused->grab().toImage(), opened);
}

TEST(SetupDialog, RowsFollowThePlayerCountAndHiddenRowsAreNotRead) {
    GameState state;
    ui::SetupDialog dialog(SetupForm::Defaults());
    qttest::ShowActive(dialog);
    // Row 2 is still visible here. The name is typed before the count drops, so that there is
    // something in the hidden row that could leak into the game.
    dialog.nameEdit(2)->setText(QStringLiteral("見えない"));
    QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
    QTest::keyClick(dialog.playerCountList(), Qt::Key_Up);  // 3
    QTest::keyClick(dialog.playerCountList(), Qt::Key_Up);  // 2
    ASSERT_EQ(dialog.playerCountList()->currentText(), QStringLiteral("2"));
    // Rows are counted from 0, so two players leave rows 0 and 1 on show.
    for (int i = 0; i < kMaxPlayers; ++i) EXPECT_EQ(dialog.row(i)->isVisible(), i < 2) << i;
    QTest::mouseClick(dialog.comButton(1), Qt::LeftButton);
    // Only the computer button was clicked; the other one must give way by itself, as the two
    // exclude each other within a row.
    EXPECT_FALSE(dialog.manButton(1)->isChecked());

    QTest::keyClick(dialog.playerCountList(), Qt::Key_Down);
    QTest::keyClick(dialog.playerCountList(), Qt::Key_Down);  // 4 again, rows as they were
    EXPECT_TRUE(dialog.row(3)->isVisible());
    // Hiding a row keeps its text, so going from 4 to 2 and back loses nothing the user typed.
    EXPECT_EQ(dialog.nameEdit(2)->text(), QStringLiteral("見えない"));
    QTest::keyClick(dialog.playerCountList(), Qt::Key_Up);
    QTest::keyClick(dialog.playerCountList(), Qt::Key_Up);

    QTest::keyClick(&dialog, Qt::Key_Return);
    ASSERT_TRUE(dialog.chosen());
    dialog.chosen()->Accept(state);
    EXPECT_EQ(state.PlayerCount, 2);
    // Exactly two entries are expected: the vectors are cut to the player count, and the name
    // typed in row 2 appears nowhere.
    EXPECT_EQ(state.IsCom, (std::vector<bool>{false, true}));
    EXPECT_EQ(state.PlayerNames, (std::vector<std::string>{"プレーヤー1", "プレーヤー2"}));
}

TEST(SetupDialog, ColourWordsShowOnlyWithoutShuffle) {
    ui::SetupDialog dialog(SetupForm::Defaults());
    qttest::ShowActive(dialog);
    QTest::mouseClick(dialog.shuffleBox(), Qt::LeftButton);
    ASSERT_FALSE(dialog.shuffleBox()->isChecked());
    const char* words[4] = {"赤", "青", "黄", "緑"};
    for (int i = 0; i < kMaxPlayers; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(dialog.colorWord(i)->isVisible());
        EXPECT_EQ(dialog.colorWord(i)->text(), QString::fromUtf8(words[i]));
        // WindowText is the palette role a label draws its text with, so this compares the colour
        // the word is painted in.
        EXPECT_EQ(dialog.colorWord(i)->palette().color(QPalette::WindowText),
                  qttest::ToQColor(PlayerColor(i, true)));
    }
    QTest::mouseClick(dialog.shuffleBox(), Qt::LeftButton);
    for (int i = 0; i < kMaxPlayers; ++i) EXPECT_FALSE(dialog.colorWord(i)->isVisible()) << i;
}

// The dialog's words as the English catalogue has them.
class EnglishTexts final : public Texts {
public:
    // Both context and source must match, and the first such entry wins. A text the catalogue
    // lacks comes back unchanged, so it would show in its source wording.
    std::string Translate(std::string_view context, std::string_view source) const override {
        for (const PoEntry& entry : catalogue_)
            if (entry.context == context && entry.source == source) return entry.Shown();
        return std::string(source);
    }

private:
    std::vector<PoEntry> catalogue_ = ReadPoFile(std::string(MASU_PO_DIR) + "/en.po");
};

// Contrast of two colours by their relative luminance, as the web's
// accessibility guidelines reckon it: 1 (none) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b) {
    // Each channel, from 0 to 1, is made linear before weighting. The weights add up to 1, so
    // black gives 0 and white gives 1.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the larger over the smaller makes the order of arguments irrelevant, and 0.05 keeps
    // the divisor above zero. White on black gives 1.05 / 0.05 = 21; pure yellow, 0.9278, on white
    // gives only 1.05 / 0.9778, about 1.07.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(SetupDialog, EverySeatsSignStandsOutFromTheDialog) {
    const EnglishTexts english;
    ui::SetupDialog dialog(SetupForm::Defaults(english), english);
    qttest::ShowActive(dialog);
    QTest::mouseClick(dialog.shuffleBox(), Qt::LeftButton);  // the marks show without shuffle
    const QColor background = dialog.palette().color(QPalette::Window);
    // Yellow and green alone would hardly show on the dialog.
    EXPECT_LT(Contrast(qttest::ToQColor(PlayerColor(2, true)), background), 3);
    for (int i = 0; i < kMaxPlayers; ++i) {
        SCOPED_TRACE(i);
        const QLabel* mark = dialog.colorWord(i);
        ASSERT_TRUE(mark->isVisible());
        ASSERT_EQ(mark->text(), QStringLiteral("■"));
        // The dialog is grabbed, not the label alone, so that the real background lies around the
        // sign. The label's corner is first mapped to dialog coordinates, and the alpha channel is
        // dropped so that pixels compare by colour alone.
        const QImage picture =
            dialog.grab(QRect(mark->mapTo(&dialog, QPoint(0, 0)), mark->size())).toImage().convertToFormat(QImage::Format_RGB32);
        const QColor colour = qttest::ToQColor(PlayerColor(i, true));
        // Grows into the box around all pixels of exactly the seat's colour; blended edge pixels
        // do not count. Matches at 3,4 and 10,11 would give 8 by 8, or 64. With no match it stays
        // empty, and the area of 0 fails the check below.
        QRect sign;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qttest::PixelAt(picture, x, y) == colour) sign |= QRect(x, y, 1, 1);
        ASSERT_GE(sign.width() * sign.height(), 16) << "the sign shows its colour";
        // Every way out of the sign crosses a dark outline before it meets
        // the dialog's background.
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            // Starts at 1, the lowest contrast there is, and keeps the highest met on the way out.
            // The seat's own colour counts too, so a dark one can reach 3 by itself, while yellow,
            // shown above to stay below 3, needs its outline.
            double outline = 1;
            for (QPoint at = sign.center(); picture.rect().contains(at) && qttest::PixelAt(picture, at.x(), at.y()) != background;
                 at += step)
                outline = std::max(outline, Contrast(qttest::PixelAt(picture, at.x(), at.y()), background));
            EXPECT_GE(outline, 3) << "outward by " << step.x() << "," << step.y();
        }
    }
}

TEST(SetupDialog, OpensForTheSameConditionsAsThePreviousGame) {
    ui::SetupDialog dialog(PreviousGame());
    EXPECT_EQ(dialog.wayList()->currentText(), QStringLiteral("20"));
    EXPECT_EQ(dialog.playerCountList()->currentText(), QStringLiteral("3"));
    EXPECT_EQ(dialog.difficultyList()->currentText(), QStringLiteral("難しい"));
    EXPECT_FALSE(dialog.shuffleBox()->isChecked());
    const bool com[3] = {true, false, true};
    const char* names[3] = {"たろう", "", "たろう"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(dialog.row(i)->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.colorWord(i)->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.comButton(i)->isChecked(), com[i]);
        EXPECT_EQ(dialog.nameEdit(i)->text(), QString::fromUtf8(names[i]));
    }
    // The fourth seat was not in the previous game: its row is hidden but already holds the
    // default name, ready for when the player count is raised.
    EXPECT_FALSE(dialog.row(3)->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.nameEdit(3)->text(), QStringLiteral("プレーヤー4"));
}

TEST(SetupDialog, EveryCloseButOkLeavesTheSetupAsItWas) {
    const struct {
        const char* how;
        std::function<void(ui::SetupDialog&)> close;
    } closes[] = {
        {"cancel button",
         [](ui::SetupDialog& d) { QTest::mouseClick(d.findChildren<QPushButton*>()[1], Qt::LeftButton); }},
        {"escape key", [](ui::SetupDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](ui::SetupDialog& d) { d.close(); }},
    };
    // Each way of closing gets a fresh dialog, since the one before it has been closed and
    // altered.
    for (const auto& c : closes) {
        SCOPED_TRACE(c.how);
        ui::SetupDialog dialog(PreviousGame());
        qttest::ShowActive(dialog);
        // A name and the shuffle box are changed first, so that there are edits for the close to
        // discard.
        dialog.nameEdit(0)->setText(QStringLiteral("変更"));
        QTest::mouseClick(dialog.shuffleBox(), Qt::LeftButton);
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        // Rejected is also the result of a dialog that has not finished yet, so the visibility
        // check before it is what proves that the dialog closed.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.chosen()) << "no setup to start a game with";
    }
}

}  // namespace
}  // namespace masu
