// The window and the setup dialog in another language: every text of the Qt
// layer comes from the catalogue in its context, access keys included, and
// a translated list still hands the game the right choice.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include "engine/GameState.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/TaggedTexts.h"
#include "ui/MainWindow.h"
#include "ui/SetupDialog.h"

namespace masu {
namespace {

TEST(TextsInWindow, TitleMenusAndDieButtonComeFromTheCatalogue) {
    const TaggedTexts tagged;
    SeededRandom random{7};
    ScriptedShell shell;
    ui::MainWindow window(random, shell, shell, tagged);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("[window|マスめぐり]"));
    QStringList titles;
    for (const QAction* menu : window.menuBar()->actions()) titles << menu->text();
    EXPECT_EQ(titles, QStringList({"[menu|ゲーム(&G)]", "[menu|オプション(&O)]", "[menu|ヘルプ(&H)]"}));
    EXPECT_EQ(window.gameAction(0)->text(), QStringLiteral("[menu|ゲーム開始(&N)...]"));
    EXPECT_EQ(window.gameAction(4)->text(), QStringLiteral("[menu|マスめぐりの終了(&X)]"));
    EXPECT_EQ(window.speedAction(2)->text(), QStringLiteral("[menu|遅い(&S)]"));
    EXPECT_EQ(window.soundAction()->text(), QStringLiteral("[menu|効果音(&W)]"));
    EXPECT_EQ(window.aboutAction()->text(), QStringLiteral("[menu|バージョン情報(&A)...]"));
    // The die button shows its caption as written: no '&' of it is an access key.
    EXPECT_EQ(window.dieButton()->text(), QStringLiteral("[die|さいころ]"));
}

TEST(TextsInWindow, TheSetupDialogShowsTranslatedWordsAndHandsTheGameItsOwn) {
    const TaggedTexts tagged;
    GameState state;
    ui::SetupDialog dialog(SetupForm::Defaults(tagged), tagged);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("[dialog|ゲーム開始]"));
    QStringList levels;
    for (int i = 0; i < dialog.difficultyList()->count(); ++i) levels << dialog.difficultyList()->itemText(i);
    EXPECT_EQ(levels, QStringList({"[difficulty|易しい]", "[difficulty|普通]", "[difficulty|難しい]"}));
    EXPECT_EQ(dialog.difficultyList()->currentIndex(), 1);
    EXPECT_EQ(dialog.nameEdit(0)->text(), QStringLiteral("[dialog|プレーヤー1]"));
    // The seat's mark is the dialog's own text, apart from the colour's
    // word, which a language may not fit into its 17 pixels.
    EXPECT_EQ(dialog.colorWord(1)->text(), QStringLiteral("[dialog|青]"));
    EXPECT_EQ(dialog.nameEdit(1)->accessibleName(), QStringLiteral("[color|青]"));

    dialog.difficultyList()->setCurrentIndex(2);
    EXPECT_EQ(dialog.Form().difficulty, "難しい");
    dialog.accept();
    ASSERT_TRUE(dialog.chosen());
    dialog.chosen()->Accept(state);
    EXPECT_EQ(state.Difficulty, 2);
    EXPECT_EQ(state.PlayerNames[0], "[dialog|プレーヤー1]");
}

}  // namespace
}  // namespace masu
