// The window's game loop on a clock the test sets: whole ticks that follow
// the clock without drift at every speed, at most one wake-up a display
// frame with one paint after the ticks due, a bounded catch-up after a
// stall, no timer at all while the game waits for a person, and every die
// face on the painted frames at the fast speed.
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>

#include "tests/qt/QtTestSupport.h"

namespace masu {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1000 * kMs;
constexpr std::int64_t kFrame = kSecond / 60;

class HandClock final : public ui::LoopClock {
public:
    std::int64_t Now() const override { return now; }
    std::int64_t now = 7 * kSecond;
};

// A window of two people, its loop on the hand clock at 60 frames a second.
struct Loop : testing::Test {
    qttest::ScriptedWindow w;
    HandClock clock;
    ui::GameLoop& loop = w.window.loop();

    void SetUp() override {
        loop.SetClock(clock);
        loop.SetFramePeriod(kFrame);
        w.shell.QueueDialog({true, [](SetupForm& form) {
                                 form.playerCount = "2";
                                 form.shuffle = false;
                             }});
        w.window.gameAction(0)->trigger();
        ASSERT_TRUE(w.window.game().Playing());
        loop.Resume();
    }
    void Speed(int item) { w.window.speedAction(item)->trigger(); }
    // Wakes the loop when it asked to be woken, `late` after that.
    void WakeWhenAsked(std::int64_t late = 0) {
        ASSERT_TRUE(loop.running());
        clock.now = std::max(clock.now, loop.nextWake() + late);
        loop.Wake();
    }
    // A person's die, spinning until they stop it: the game never idles.
    void Spin() {
        w.window.dieButton()->click();
        ASSERT_TRUE(w.window.game().state().Rolling);
    }
};

TEST_F(Loop, TicksFollowTheClockWithoutDriftAndWakeAtMostOnceAFrame) {
    struct Pace {
        int item, interval;
        std::int64_t mostWakeUps;  // in a minute
    };
    // Fast: ticks come faster than frames, one wake-up a frame. Normal and
    // slow: one wake-up a tick.
    const Pace speeds[] = {{0, 10, 60 * 60}, {1, 30, 60 * 34}, {2, 50, 60 * 20}};
    for (const Pace& speed : speeds) {
        SCOPED_TRACE(speed.interval);
        Speed(speed.item);
        Spin();
        const std::int64_t start = clock.now;
        const std::int64_t ticks = loop.ticksRun(), wakeUps = loop.wakeUps();
        // Timers come late by up to 3 ms; the game time does not suffer.
        for (int i = 0; clock.now - start < 60 * kSecond; ++i) WakeWhenAsked((i % 4) * kMs);
        const std::int64_t elapsed = clock.now - start;
        EXPECT_EQ(loop.ticksRun() - ticks, elapsed / (speed.interval * kMs));
        EXPECT_LE(loop.wakeUps() - wakeUps, speed.mostWakeUps);
        w.window.dieButton()->click();  // stop the die; the game goes on by itself
        for (int i = 0; i < 1000 && loop.running(); ++i) WakeWhenAsked();
        ASSERT_FALSE(loop.running()) << "a person's next turn waits without a timer";
    }
}

TEST_F(Loop, RunsNoTimerWhileTheGameWaitsForAPerson) {
    EXPECT_TRUE(w.window.game().TickIsIdle());
    EXPECT_FALSE(loop.running()) << "the first roll waits";
    Spin();
    EXPECT_TRUE(loop.running()) << "a click starts the loop";
    EXPECT_EQ(loop.nextWake(), clock.now + 30 * kMs) << "the first tick one interval later";
    w.window.gameAction(1)->trigger();  // stop the game
    EXPECT_FALSE(w.window.game().Playing());
    WakeWhenAsked();
    EXPECT_FALSE(loop.running()) << "no game: nothing to tick";
    const std::int64_t wakeUps = loop.wakeUps();
    w.window.soundAction()->trigger();
    EXPECT_FALSE(loop.running()) << "an action that leaves the game idle starts nothing";
    EXPECT_EQ(loop.wakeUps(), wakeUps);
}

TEST_F(Loop, ACatchUpAfterAStallIsBoundedAndTheLoopGoesOnFromThere) {
    Speed(0);
    Spin();
    WakeWhenAsked();
    std::int64_t ticks = loop.ticksRun();
    clock.now += 5 * kSecond;  // the process was stopped
    loop.Wake();
    EXPECT_EQ(loop.ticksRun() - ticks, ui::GameLoop::kMostTicksAWake);
    // Then the ticks of one frame, not the rest of the stall.
    ticks = loop.ticksRun();
    WakeWhenAsked();
    EXPECT_LE(loop.ticksRun() - ticks, 2);
}

TEST_F(Loop, AHiddenWindowKeepsGameTime) {
    Spin();
    w.window.showMinimized();
    w.window.hide();
    const std::int64_t start = clock.now, ticks = loop.ticksRun();
    while (clock.now - start < kSecond) WakeWhenAsked();
    EXPECT_EQ(loop.ticksRun() - ticks, (clock.now - start) / (30 * kMs));
}

// At the fast speed a frame shows one or two ticks; over a second of frames
// the spinning die is painted on every one of its faces, each as often as
// the others within a few.
TEST_F(Loop, PaintedFramesShowEveryDieFaceAtTheFastSpeed) {
    Speed(0);
    Spin();
    const QRect die(520, 376, 32, 32);
    std::map<int, int> shown;   // face, frames
    std::set<size_t> pictures;  // the die's painted pixels, told apart
    for (int frame = 0; frame < 60; ++frame) {
        WakeWhenAsked();
        const QImage board = qttest::Painted(*w.window.board());
        ++shown[w.window.game().screen().die.face];
        const QImage picture = board.copy(die);
        pictures.insert(qHashBits(picture.constBits(), static_cast<size_t>(picture.sizeInBytes())));
    }
    EXPECT_EQ(pictures.size(), 6u) << "six different die pictures painted";
    for (int face = 1; face <= 6; ++face) {
        EXPECT_GE(shown[face], 8) << "face " << face;
        EXPECT_LE(shown[face], 12) << "face " << face;
    }
}

}  // namespace
}  // namespace masu
