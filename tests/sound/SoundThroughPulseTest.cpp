// Plays the game's sounds through masu::ui::SoundPlayer into a PulseAudio null
// sink of the test's own and records what came out of it. Runs in real time,
// about ten seconds in all.
#include "ui/SoundPlayer.h"

#include "tests/sound/PulseSupport.h"
#include "tests/sound/SoundThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace masu::soundtest;

namespace {

PulseServer* server = nullptr;

// Times each Play: the game must never wait for a sound.
struct TimedPlayer {
    masu::ui::SoundPlayer player{QStringLiteral(MASU_TEST_AUDIO_MODULE)};
    double slowestMs = 0;
    void Play(int id) {
        QElapsedTimer timer;
        timer.start();
        player.Play(id);
        slowestMs = std::max(slowestMs, timer.nsecsElapsed() / 1e6);
    }
};

class SoundThroughPulse : public ::testing::Test {
protected:
    void SetUp() override {
        for (int id : {101, 102, 103}) {
            sounds_[id] = SoundLevels(id);
            ASSERT_EQ(sounds_[id].size(), std::size_t{kSoundLength}) << "sound " << id;
        }
    }
    void TearDown() override {
        if (HasFailure()) std::fprintf(stderr, "the sound server's log:\n%s\n", qPrintable(server->Log()));
    }
    std::map<int, std::vector<Level>> sounds_;
};

TEST_F(SoundThroughPulse, EachSoundPlaysWholeOnce) {
    TimedPlayer sound;
    const std::vector<Level> rec = Record(*server, [&] {
        for (int id : {101, 102, 103}) {
            sound.Play(id);
            QTest::qWait(1150);
        }
    });
    ASSERT_FALSE(rec.empty()) << "the monitor does not deliver";

    const std::vector<Heard> heard = Parse(rec, {sounds_[101], sounds_[102], sounds_[103]});
    for (int i = 0; i < 3; ++i) {
        std::printf("sound %d: %.1f ms as made after %.1f ms lost at the start\n", 101 + i,
                    Ms(heard[i].length), Ms(heard[i].skipped));
        EXPECT_EQ(heard[i].End(), kSoundLength) << "sound " << 101 + i << " did not play to its end";
    }
    EXPECT_EQ(FirstSound(rec, heard[2].at + heard[2].length), static_cast<int>(rec.size()))
        << "more sound after the last one";
    std::printf("slowest Play %.2f ms\n", sound.slowestMs);
    EXPECT_LT(sound.slowestMs, 500) << "Play waited for the sound";
}

// Plays first, then second 400 ms later: the first stops there, the second
// plays whole, and nothing of the first comes after it.
void ExpectSecondCutsOffFirst(const std::vector<Level>& first, int firstId,
                              const std::vector<Level>& second, int secondId) {
    TimedPlayer sound;
    const std::vector<Level> rec = Record(*server, [&] {
        sound.Play(firstId);
        QTest::qWait(400);
        sound.Play(secondId);
        QTest::qWait(1200);
    });
    ASSERT_FALSE(rec.empty()) << "the monitor does not deliver";

    const std::vector<Heard> heard = Parse(rec, {first, second});
    const int gap = heard[1].at - (heard[0].at + heard[0].length);
    std::printf("%d cut off by %d: first stopped at %.1f ms of its sound, %.1f ms of silence, "
                "second heard %.1f ms as made after %.1f ms lost; slowest Play %.2f ms\n",
                firstId, secondId, Ms(heard[0].End()), Ms(gap), Ms(heard[1].length),
                Ms(heard[1].skipped), sound.slowestMs);
    EXPECT_GT(Ms(heard[0].End()), 400 - 150);
    EXPECT_LT(Ms(heard[0].End()), 400 + 150);
    EXPECT_EQ(heard[1].End(), kSoundLength) << "the second sound did not play to its end";
    EXPECT_EQ(FirstSound(rec, heard[1].at + heard[1].length), static_cast<int>(rec.size()))
        << "more sound after the second one: the rest of the first?";
}

TEST_F(SoundThroughPulse, NewSoundCutsOffTheOneStillPlaying) {
    ExpectSecondCutsOffFirst(sounds_[102], 102, sounds_[103], 103);
}

TEST_F(SoundThroughPulse, SameSoundAgainStartsOverWithoutTheRest) {
    ExpectSecondCutsOffFirst(sounds_[103], 103, sounds_[103], 103);
}

TEST_F(SoundThroughPulse, OtherIdsMakeNoSound) {
    TimedPlayer sound;
    const std::vector<Level> rec = Record(*server, [&] {
        for (int id : {0, 100, 104, -101}) sound.Play(id);
        QTest::qWait(300);
    });
    ASSERT_FALSE(rec.empty()) << "the monitor does not deliver";
    EXPECT_EQ(FirstSound(rec, 0), static_cast<int>(rec.size()));
}

// The player's thread wakes when the server or the game has something for
// it. While a sound plays, the server asks for more a few times a second (a
// server asking every 12.5 ms woke it 95 times over one sound); once the
// sound has played out, over two idle seconds it wakes a few times at most
// (a thread that looks at the clock every 50 ms would wake 40 times). The
// next sound still plays whole.
TEST_F(SoundThroughPulse, TheSoundThreadWakesSeldomWhilePlayingAndSleepsAfter) {
    masu::ui::SoundPlayer player{QStringLiteral(MASU_TEST_AUDIO_MODULE)};
    player.Play(101);
    const long long started = SoundThreadSleeps();
    ASSERT_GE(started, 0) << "no thread named masu-sound";
    QTest::qWait(1500);  // the sound and its tail have played
    const long long before = SoundThreadSleeps();
    QTest::qWait(2000);
    const long long woke = SoundThreadSleeps() - before;
    std::printf("the sound thread woke %lld times over a sound, %lld times in 2 s of idle\n", before - started,
                woke);
    EXPECT_LT(before - started, 20);
    EXPECT_LT(woke, 5);

    const std::vector<Level> rec = Record(*server, [&] {
        player.Play(102);
        QTest::qWait(1150);
    });
    ASSERT_FALSE(rec.empty()) << "the monitor does not deliver";
    EXPECT_EQ(Parse(rec, {sounds_[102]})[0].End(), kSoundLength) << "the next sound did not play whole";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RunAllTestsOnAServer(server, argc, argv);
}
