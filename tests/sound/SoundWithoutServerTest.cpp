// Without a sound server the game plays on: Play returns at once, nothing
// pops up and standard error gets at most one short line for the whole run.
#include "ui/SoundPlayer.h"

#include "tests/sound/SoundThread.h"
#include "tests/support/CapturedStderr.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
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
        masu::ui::SoundPlayer player{QStringLiteral(MASU_TEST_AUDIO_MODULE)};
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

// A player asked for a sound and dropped at once ends every time: the end
// it asks its thread for is never lost while the thread gets ready to sleep.
TEST(SoundWithoutServer, APlayerDroppedRightAfterASoundEnds) {
    CapturedStderr captured;
    for (int i = 0; i < 500; ++i) {
        masu::ui::SoundPlayer player{QStringLiteral(MASU_TEST_AUDIO_MODULE)};
        player.Play(101 + i % 3);
    }
}

// With no server to play on, the player's thread sleeps after the first
// sound until the next: over two idle seconds it wakes a few times at most
// (a thread that looks at the clock every 50 ms would wake 40 times).
TEST(SoundWithoutServer, TheSoundThreadSleepsAfterASound) {
    CapturedStderr captured;
    masu::ui::SoundPlayer player(QStringLiteral(MASU_TEST_AUDIO_MODULE));
    player.Play(101);
    QTest::qWait(700);  // the sound has been given up
    const long long before = masu::soundtest::SoundThreadSleeps();
    ASSERT_GE(before, 0) << "no thread named masu-sound";
    QTest::qWait(2000);
    const long long woke = masu::soundtest::SoundThreadSleeps() - before;
    std::printf("the sound thread woke %lld times in 2 s of idle\n", woke);
    EXPECT_LT(woke, 5);
}

// The game takes its audio module from where the install put it beside its
// executable, wherever it was installed or moved to, and from nowhere else.
TEST(InstalledAudioModule, LiesWhereTheInstallPutsItBesideTheProgram) {
    const QString bindir = QStringLiteral(MASU_TEST_INSTALL_BINDIR);
    const QString module = QStringLiteral(MASU_TEST_INSTALL_LIBDIR "/masumeguri/") + QFileInfo(QStringLiteral(MASU_TEST_AUDIO_MODULE)).fileName();
    for (const char* prefix : {"/usr", "/usr/local", "/opt/masumeguri", "/home/player/.local", "/tmp/moved tree"}) {
        const QString root = QString::fromUtf8(prefix);
        EXPECT_EQ(masu::ui::InstalledAudioModule(root + u'/' + bindir), root + u'/' + module) << prefix;
    }
    EXPECT_EQ(masu::ui::InstalledAudioModule(QString()), QString());
    EXPECT_EQ(masu::ui::InstalledAudioModule(QStringLiteral("bin")), QString());
}

// The build tree lays the module out as the install does: the game run from
// it finds the module this build made.
TEST(InstalledAudioModule, OfTheGameInTheBuildTreeIsTheBuiltOne) {
    const QString found = masu::ui::InstalledAudioModule(QStringLiteral(MASU_TEST_PROGRAM_DIR));
    EXPECT_EQ(QFileInfo(found).canonicalFilePath(), QFileInfo(QStringLiteral(MASU_TEST_AUDIO_MODULE)).canonicalFilePath())
        << found.toStdString();
}

// A sound player that cannot load its module plays on silently.
TEST(SoundWithoutServer, WithoutItsModulePlaysOnWithOneLine) {
    QTemporaryDir root;
    CapturedStderr captured;
    {
        masu::ui::SoundPlayer player(root.filePath(QStringLiteral("masu_audio.so")));
        for (int id : {101, 102, 103}) player.Play(id);
    }
    EXPECT_EQ(captured.Text(), "masumeguri: the audio module cannot be loaded, playing without sound\n");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A server address where nothing answers.
    qputenv("PULSE_SERVER", "unix:/nonexistent/masu-no-server");
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
