// Without a sound server the game plays on: Play returns at once, nothing
// pops up and standard error gets at most one short line for the whole run.
#include "ui/SoundPlayer.h"

#include "tests/sound/SoundThread.h"
#include "tests/support/CapturedStderr.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using masu::CapturedStderr;

namespace {

TEST(SoundWithoutServer, PlaysOnSilentlyWithOneLineAtMost) {
    CapturedStderr captured;
    double slowestMs = 0;
    {
        masu::ui::SoundPlayer player;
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

// With no server to play on, the player's thread sleeps after the first
// sound until the next: over two idle seconds it wakes a few times at most
// (a thread that looks at the clock every 50 ms would wake 40 times).
TEST(SoundWithoutServer, TheSoundThreadSleepsAfterASound) {
    CapturedStderr captured;
    masu::ui::SoundPlayer player;
    player.Play(101);
    QTest::qWait(700);  // the sound has been given up
    const long long before = masu::soundtest::SoundThreadSleeps();
    ASSERT_GE(before, 0) << "no thread named masu-sound";
    QTest::qWait(2000);
    const long long woke = masu::soundtest::SoundThreadSleeps() - before;
    std::printf("the sound thread woke %lld times in 2 s of idle\n", woke);
    EXPECT_LT(woke, 5);
}

// The installed program takes its audio module only from under its own
// prefix; the module built in a build tree is for programs run from there.
TEST(AudioModulePlaces, TheBuildTreeOnlyForProgramsInsideIt) {
    QTemporaryDir root;
    const QString build = root.filePath(QStringLiteral("build"));
    for (const char* dir : {"build/app", "build/tests/sound", "build-other/app", "usr/bin"})
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(dir)));
    const QString built = build + QStringLiteral("/audio/masu_audio.so");
    const QString installed = QStringLiteral("../lib/masumeguri/masu_audio.so");
    struct Case {
        const char* programDir;
        bool takesBuilt;
    };
    for (const Case& c : {Case{"build/app", true}, Case{"build/tests/sound", true}, Case{"build", true},
                          Case{"build-other/app", false}, Case{"usr/bin", false}}) {
        const QString programDir = root.filePath(QString::fromLatin1(c.programDir));
        QStringList expected{QDir::cleanPath(programDir + QStringLiteral("/") + installed)};
        if (c.takesBuilt) expected << built;
        EXPECT_EQ(masu::ui::AudioModulePlaces(programDir, installed, build, built), expected) << c.programDir;
    }
    // A build tree that is gone, and a program whose folder is not known.
    EXPECT_EQ(masu::ui::AudioModulePlaces(root.filePath(QStringLiteral("build/app")), installed,
                                      root.filePath(QStringLiteral("gone")), built)
                  .size(),
              1);
    EXPECT_EQ(masu::ui::AudioModulePlaces(QString(), installed, build, built).size(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A server address where nothing answers.
    qputenv("PULSE_SERVER", "unix:/nonexistent/masu-no-server");
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
