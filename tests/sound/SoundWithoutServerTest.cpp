// Without a sound server the game plays on: Play returns at once, nothing
// pops up and standard error gets at most one short line for the whole run.
#include "shell/SoundPlayer.h"

#include "tests/support/CapturedStderr.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

using masu::CapturedStderr;

namespace {

TEST(SoundWithoutServer, PlaysOnSilentlyWithOneLineAtMost) {
    CapturedStderr captured;
    double slowestMs = 0;
    {
        masu::SoundPlayer player;
        for (int id : {101, 102, 103, 101, 101, 104}) {
            QElapsedTimer timer;
            timer.start();
            player.Play(id);
            slowestMs = std::max(slowestMs, timer.nsecsElapsed() / 1e6);
            QTest::qWait(50);
        }
    }
    const QByteArray text = QByteArray::fromStdString(captured.Text());
    std::printf("slowest Play %.2f ms; standard error: \"%s\"\n", slowestMs, text.constData());
    EXPECT_LE(text.count('\n'), 1);
    EXPECT_LT(text.size(), 100);
    EXPECT_LT(slowestMs, 500) << "Play waited";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A server address where nothing answers.
    qputenv("PULSE_SERVER", "unix:/nonexistent/masu-no-server");
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
