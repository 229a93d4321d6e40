// The "How to play" window: under F1 in the Help menu above About, one
// window however often it is asked for, every text from the catalogue (the
// events by their square captions), headings and list items to a screen
// reader, and used by keyboard alone.
#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "engine/EventCatalogue.h"
#include "engine/Game.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/TaggedTexts.h"
#include "ui/HowToPlay.h"
#include "ui/MainWindow.h"

namespace masu {
namespace {

struct Window {
    TaggedTexts tagged;
    SeededRandom random{3};
    ScriptedShell shell;
    ui::MainWindow window{random, shell, shell, tagged};
};

QAction* HowToPlayAction(ui::MainWindow& window) {
    const QList<QAction*> help = window.aboutAction()->associatedObjects().isEmpty()
                                     ? QList<QAction*>()
                                     : qobject_cast<QMenu*>(window.aboutAction()->associatedObjects().front())->actions();
    // How to play comes first, About last.
    return help.size() >= 2 && help.back() == window.aboutAction() ? help.front() : nullptr;
}

TEST(HowToPlay, OpensUnderF1AboveAboutAsOneWindow) {
    Window w;
    QAction* action = HowToPlayAction(w.window);
    ASSERT_NE(action, nullptr) << "the Help menu opens with How to play and ends with About";
    EXPECT_EQ(action->text(), QStringLiteral("[menu|遊び方(&P)...]"));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F1));
    action->trigger();
    action->trigger();
    const QList<ui::HowToPlay*> windows = w.window.findChildren<ui::HowToPlay*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.front()->isVisible());
    EXPECT_EQ(windows.front()->windowTitle(), QStringLiteral("[howto|遊び方]"));
    windows.front()->close();
}

// The roles and names of everything under `item`, depth first.
void Collect(QAccessibleInterface* item, std::vector<std::pair<QAccessible::Role, QString>>& out) {
    for (int i = 0; i < item->childCount(); ++i) {
        QAccessibleInterface* child = item->child(i);
        if (child == nullptr) continue;
        out.emplace_back(child->role(), child->text(QAccessible::Name));
        Collect(child, out);
    }
}

TEST(HowToPlay, AScreenReaderReadsItsHeadingsAndEveryEventAsAListItem) {
    const TaggedTexts tagged;
    ui::HowToPlay window(tagged);
    window.show();
    std::vector<std::pair<QAccessible::Role, QString>> parts;
    Collect(QAccessible::queryAccessibleInterface(&window), parts);
    QStringList headings, items;
    for (const auto& [role, name] : parts) {
        if (role == QAccessible::Heading) headings << name;
        if (role == QAccessible::ListItem) items << name;
    }
    EXPECT_EQ(headings, QStringList({"[howto|ゲームの進め方]", "[howto|マスの出来事]"}));
    ASSERT_EQ(items.size(), 5 + kEventCount) << items.join(u'\n').toStdString();
    // Each event by its square's own caption, with what it does.
    GameState state;
    BuildEventTable(state);
    for (int e = 0; e < kEventCount; ++e) {
        const QString& item = items[5 + e];
        const QString caption = state.EventNames[e].empty() ? QStringLiteral("[howto|空白マス]")
                                                            : QString::fromStdString("[square|" + state.EventNames[e] + "]");
        EXPECT_TRUE(item.startsWith(QStringLiteral("[howto|「")) && item.contains(caption) && item.count(u'[') == 3)
            << e << ": " << item.toStdString();
    }
    // A counted effect holds its number.
    EXPECT_TRUE(items[5 + 1].contains(QStringLiteral("15"))) << items[6].toStdString();
}

TEST(HowToPlay, TabLeadsThroughItsListsAndEscapeClosesIt) {
    const TaggedTexts tagged;
    ui::HowToPlay window(tagged);
    window.show();
    QApplication::setActiveWindow(&window);
    const QList<QListWidget*> lists = window.findChildren<QListWidget*>();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), lists[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(lists[0]->currentRow(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), lists[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace masu
