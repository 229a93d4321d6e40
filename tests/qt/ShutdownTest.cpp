// Closing the main window in the middle of things: while a piece walks, and
// while the setup dialog is open. The window goes away cleanly and no tick
// runs after it is gone.
#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include "ui/SetupDialog.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/qt/WindowAgreement.h"

namespace masu {
namespace {

struct Shutdown : testing::Test {
    ui::QtDialogs shell;
    qttest::CountedSounds sounds;
    SeededRandom random{5};
    std::unique_ptr<ui::MainWindow> window = std::make_unique<ui::MainWindow>(random, shell, sounds);
    int ticksAfterClose = 0;

    void SetUp() override {
        shell.SetMainWindow(window.get());
        window->loop().Hold();
        qttest::ShowActive(*window);
    }

    // Counts the ticks the timer would still run once the window is closed.
    void CountLateTicks() {
        QObject::connect(&window->loop(), &ui::GameLoop::Woke, [this] {
            if (!window->isVisible()) ++ticksAfterClose;
        });
    }
};

TEST_F(Shutdown, ClosingMidMoveStopsTheTicks) {
    qttest::AnswerModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    QTest::keyClick(window.get(), Qt::Key_F2);
    ASSERT_TRUE(window->game().Playing());
    QTest::mouseClick(window->dieButton(), Qt::LeftButton);  // spin
    window->Tick();
    QTest::mouseClick(window->dieButton(), Qt::LeftButton);  // stop: the piece walks
    for (int i = 0; i < 3; ++i) window->Tick();
    ASSERT_GT(window->game().state().FramesLeft + window->game().state().StepsLeft, 0);

    CountLateTicks();
    window->loop().Resume();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->loop().running());
    QApplication::processEvents();
    window.reset();
    QApplication::processEvents();
    EXPECT_EQ(ticksAfterClose, 0);
}

TEST_F(Shutdown, ClosingTheWindowUnderTheOpenDialogEndsTheDialogToo) {
    CountLateTicks();
    window->loop().Resume();
    bool dialogSeen = false, dialogOutlived = false;
    qttest::AnswerModal([&](QWidget* modal) {
        dialogSeen = qobject_cast<ui::SetupDialog*>(modal) != nullptr;
        // The quit arrives while the dialog runs its own event loop.
        QTimer::singleShot(0, window.get(), [&] { qttest::CloseBox(window.get()); });
        QTimer::singleShot(0, modal, [modal, &dialogOutlived] {
            dialogOutlived = modal->isVisible();
            if (dialogOutlived) qttest::CloseBox(modal);
        });
    });
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(dialogOutlived) << "the dialog stays open without its window";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->loop().running());
    EXPECT_FALSE(window->game().Playing());
    QApplication::processEvents();
    window.reset();
    QApplication::processEvents();
    EXPECT_EQ(ticksAfterClose, 0);
}

}  // namespace
}  // namespace masu
