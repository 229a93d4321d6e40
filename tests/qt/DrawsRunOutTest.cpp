// A recorded game whose draws run out, in the window: the player is told in
// a message box in the player's language why the game stopped or did not
// start, and the window goes on as before.
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "sim/DrawsFile.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/TaggedTexts.h"

namespace masu {
namespace {

const std::string kTitle = "[replay|マスめぐり]";
const std::string kStopped = "[replay|記録された乱数を使い切りました。ゲームを中止します。]";
const std::string kCannotStart = "[replay|記録された乱数を使い切りました。ゲームを開始できません。]";

// Keeps what the window writes on standard error out of the test's output.
struct QuietErrors {
    std::ostringstream text;
    std::streambuf* before = std::cerr.rdbuf(text.rdbuf());
    ~QuietErrors() { std::cerr.rdbuf(before); }
};

// A message box as the player saw it.
struct SeenBox {
    std::string text, title;
};

// Presses OK on the setup dialog as it opens, then reads and closes the
// message box that follows it, if one does.
void AcceptSetupThenReadBox(SeenBox& seen, bool& boxShown) {
    qttest::AnswerModal([&seen, &boxShown](QWidget* setup) {
        qttest::AnswerModal([&seen, &boxShown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            boxShown = true;
            seen = {box->text().toStdString(), box->windowTitle().toStdString()};
            box->button(QMessageBox::Ok)->click();
        });
        qobject_cast<QDialog*>(setup)->accept();
    });
}

TEST(DrawsRunOut, AFileTooShortToStartAGameSaysSoInTheWindowAndTheWindowGoesOn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("short.draws")).toStdString();
    std::ofstream(path) << "0.5 0.25\n0.75\n";  // far fewer than a deal of 30 squares takes
    sim::DrawsFile file = sim::ReadDrawsFile(path);
    ASSERT_EQ(file.error, "");
    sim::RecordedDraws random(path, std::move(file.draws), 7);
    const TaggedTexts texts;
    ui::QtDialogs dialogs(texts);
    Silence speaker;
    ui::MainWindow window(random, dialogs, speaker, texts);
    dialogs.SetMainWindow(&window);
    window.loop().Hold();
    qttest::ShowActive(window);
    QuietErrors errors;

    SeenBox seen;
    bool boxShown = false;
    AcceptSetupThenReadBox(seen, boxShown);
    QTest::keyClick(&window, Qt::Key_F2);
    ASSERT_TRUE(boxShown) << "no message box after the setup";
    EXPECT_EQ(seen.text, kCannotStart);
    EXPECT_EQ(seen.title, kTitle);
    EXPECT_FALSE(window.game().Playing());
    EXPECT_NE(errors.text.str().find("the game cannot start"), std::string::npos) << errors.text.str();

    // The window is as usable as before: the next game plays on fresh draws.
    boxShown = false;
    qttest::ShowActive(window);
    AcceptSetupThenReadBox(seen, boxShown);
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_FALSE(boxShown);
    EXPECT_TRUE(window.game().Playing());
    EXPECT_TRUE(window.dieButton()->isEnabled());
}

// A window on scripted draws whose dialogs and boxes are recorded.
struct ScriptedDrawsWindow {
    ScriptedRandom random;
    ScriptedShell shell;
    const TaggedTexts texts;
    ui::MainWindow window{random, shell, shell, texts};
    ScriptedDrawsWindow() {
        window.loop().Hold();
        qttest::ShowActive(window);
    }
    // Starts a game of two seats on 15 squares, every inner square a rest,
    // with draws for the start and not one more.
    void Start(bool firstIsComputer) {
        shell.QueueDialog({true, [firstIsComputer](SetupForm& form) {
                               form.way = "15";
                               form.playerCount = "2";
                               form.shuffle = false;
                               form.com[0] = firstIsComputer;
                           }});
        for (int i = 1; i < 15; ++i) random.Push(DealDraw(Event::RestOnce, 1));
        random.Push(FaceDraw(3));
        QTest::keyClick(&window, Qt::Key_F2);
    }
};

TEST(DrawsRunOut, AGameThatRunsOutOfDrawsMidwaySaysItStopped) {
    struct Case {
        const char* what;
        bool computer;  // the roll is the computer's, made in a tick, else a person's key press
    };
    for (const Case& c : {Case{"a person's roll", false}, Case{"a computer's roll", true}}) {
        SCOPED_TRACE(c.what);
        ScriptedDrawsWindow w;
        w.Start(c.computer);
        ASSERT_TRUE(w.window.game().Playing());
        ASSERT_TRUE(w.shell.messageBoxes.empty());
        QuietErrors errors;
        if (c.computer) {
            ASSERT_TRUE(qttest::TickUntil(w.window, [&w] { return !w.window.game().Playing(); }));
            // The box waits until the tick that found no draw is over.
            EXPECT_TRUE(w.shell.messageBoxes.empty());
            QApplication::processEvents();
        } else {
            QTest::keyClick(&w.window, Qt::Key_Return);  // the die spins: no draw
            QTest::keyClick(&w.window, Qt::Key_Return);  // the roll finds none
        }
        EXPECT_FALSE(w.window.game().Playing());
        ASSERT_EQ(w.shell.messageBoxes.size(), 1u);
        EXPECT_EQ(w.shell.messageBoxes[0].first, kStopped);
        EXPECT_EQ(w.shell.messageBoxes[0].second, kTitle);
        EXPECT_TRUE(w.window.gameAction(0)->isEnabled());

        // Still out of draws: a new game cannot start, and the window says so again.
        w.shell.QueueDialog({true, nullptr});
        QTest::keyClick(&w.window, Qt::Key_F2);
        EXPECT_FALSE(w.window.game().Playing());
        ASSERT_EQ(w.shell.messageBoxes.size(), 2u);
        EXPECT_EQ(w.shell.messageBoxes[1].first, kCannotStart);
        QApplication::processEvents();
        EXPECT_EQ(w.shell.messageBoxes.size(), 2u) << "told once, not twice";
    }
}

}  // namespace
}  // namespace masu
