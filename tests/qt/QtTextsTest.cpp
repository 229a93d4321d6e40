// Qt's own texts in the window follow the game's language: the context menu
// of a name field in the setup dialog and a dialog's standard button, in
// Japanese beside the game's own texts and in English beside the English
// catalogue.
#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "engine/GameState.h"
#include "ui/QtTranslations.h"
#include "ui/SetupDialog.h"
#include "tests/qt/QtTestSupport.h"

namespace masu {
namespace {

QString FirstItemOfNameMenu() {
    ui::SetupDialog dialog(SetupForm::Defaults());
    QLineEdit* name = dialog.findChild<QLineEdit*>();
    if (name == nullptr) return QStringLiteral("(no name field)");
    const std::unique_ptr<QMenu> menu(name->createStandardContextMenu());
    // The item's text, without the shortcut after its tab.
    return menu->actions().value(0) ? menu->actions()[0]->text().section(u'\t', 0, 0) : QStringLiteral("(empty menu)");
}

QString CancelButton() {
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    return buttons.button(QDialogButtonBox::Cancel)->text();
}

TEST(QtTexts, FollowTheGamesLanguage) {
    struct Case {
        const char* language;
        bool loads;
        const char* undo;
        const char* cancel;
    };
    // Debian's qtbase_ja.qm; English is Qt's own; a language Qt has no
    // catalogue of keeps Qt's English.
    for (const Case& c : {Case{"ja", true, "元に戻す(&U)", "キャンセル"}, Case{"en", false, "&Undo", "Cancel"},
                          Case{"ja", true, "元に戻す(&U)", "キャンセル"}, Case{"xx", false, "&Undo", "Cancel"},
                          Case{"../ja", false, "&Undo", "Cancel"}}) {
        EXPECT_EQ(ui::TranslateQt(c.language), c.loads) << c.language;
        EXPECT_EQ(FirstItemOfNameMenu().toStdString(), c.undo) << c.language;
        EXPECT_EQ(CancelButton().toStdString(), c.cancel) << c.language;
    }
    ui::TranslateQt("en");
}

}  // namespace
}  // namespace masu
