// The sound server failing under a running game, on a PulseAudio server of
// the test's own: stopped (SIGSTOP) for five seconds, the window's ticks go on
// and the game reaches its winner; killed and started again, a later sound
// is heard through the new server. Runs in real time, about fifteen seconds.
#include "ui/SoundPlayer.h"

#include "engine/Ports.h"
#include "sim/Simulation.h"
#include "tests/sound/PulseSupport.h"
#include "tests/support/CapturedStderr.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using masu::CapturedStderr;
using namespace masu::soundtest;

namespace {

// Filled in by RunAllTestsOnAServer through the reference main passes, so it is null until then
// and only test bodies and fixtures may use it.
PulseServer* server = nullptr;

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The lines of standard error, without the notes only the tests' offscreen
// platform prints.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    // A last line without a newline still counts, because a failed find is cut back to the text's
    // size. "a\n\nb" gives "a" and "b": the empty line at 2 is dropped, and after "b" at becomes
    // 5, past the size of 4, which ends the loop.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        if (!line.empty() && line.rfind("This plugin does not support", 0) != 0) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The game's own sound player for every sound, counting them.
class CountedPlayer final : public masu::Speaker {
public:
    void PlaySound(int id) override {
        ++sounds;
        player_.Play(id);
    }
    // Counts requests, heard or not, so it goes on rising while the server hangs.
    int sounds = 0;

private:
    masu::ui::SoundPlayer player_{QStringLiteral(MASU_TEST_AUDIO_MODULE)};
};

class SoundServerFaults : public ::testing::Test {
protected:
    void TearDown() override {
        // A test that ends early must not leave the daemon stopped for the next one; continuing a
        // process that already runs changes nothing.
        server->Resume();
        if (HasFailure()) std::fprintf(stderr, "the sound server's log:\n%s\n", qPrintable(server->Log()));
    }
};

TEST_F(SoundServerFaults, AStoppedServerHoldsUpNoTickAndTheGameFindsItsWinner) {
    // Made before the player, so that whatever the player writes from its first moment on is
    // captured.
    CapturedStderr captured;
    masu::SeededRandom random(7);
    masu::sim::SimulatedDialogs seats(masu::sim::GameSetup{4, 30, 1, true});
    CountedPlayer shell;
    masu::ui::MainWindow window(random, seats, shell);
    std::vector<Clock::time_point> ticks;
    QObject::connect(&window.loop(), &masu::ui::GameLoop::Woke, [&] { ticks.push_back(Clock::now()); });
    window.show();
    window.speedAction(0)->trigger();  // the fast speed: a tick every 10 ms
    window.gameAction(0)->trigger();
    ASSERT_TRUE(window.game().Playing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.sounds >= 2; }, 60000)) << "the game plays no sound";
    QTest::qWait(300);  // the player is connected and playing

    const int soundsBefore = shell.sounds;
    // The ticks from before the stop would pad the count and hide a stall.
    ticks.clear();
    const Clock::time_point stopped = Clock::now();
    server->Pause();
    // qWait runs the event loop on this thread, the one that also calls Play. A Play that waited
    // for the hung server would therefore show as a gap between ticks.
    QTest::qWait(5000);
    server->Resume();
    const Clock::time_point continued = Clock::now();
    const int soundsWhileStopped = shell.sounds - soundsBefore;

    // The two ends go in as if they were ticks, so that a stall right after the stop or right up
    // to the end is measured too. With no tick at all the gap comes out at about 5000 ms. The
    // count below takes the two off again.
    ticks.insert(ticks.begin(), stopped);
    ticks.push_back(continued);
    double longestGap = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) longestGap = std::max(longestGap, MsBetween(ticks[i - 1], ticks[i]));
    std::printf("server stopped %.0f ms: %zu ticks, longest gap %.1f ms, %d sounds asked for\n",
                MsBetween(stopped, continued), ticks.size() - 2, longestGap, soundsWhileStopped);
    EXPECT_GT(soundsWhileStopped, 0) << "no sound was tried while the server was stopped";
    // Five seconds at 10 ms a tick would give about 500, so 50 leaves room for a slow machine.
    EXPECT_GE(ticks.size() - 2, 50u) << "the window stopped ticking";
    EXPECT_LT(longestGap, 1000) << "a tick waited for the sound server";

    // The rest of the game, tick by tick.
    window.loop().Hold();
    // The limit turns a game that never ends into a failed check below instead of a hanging test.
    for (int i = 0; i < 200'000 && window.game().Playing(); ++i) window.Tick();
    EXPECT_NE(window.game().screen().messageLine.text.find("さんの優勝です!!"), std::string::npos)
        << window.game().screen().messageLine;
    const std::vector<std::string> lines = Lines(captured.Text());
    for (const std::string& line : lines) std::printf("standard error: %s\n", line.c_str());
    EXPECT_LE(lines.size(), 1u);
}

TEST_F(SoundServerFaults, AfterTheServerIsKilledAndStartedAgainALaterSoundIsHeard) {
    const std::vector<Level> first = SoundLevels(101), later = SoundLevels(103);
    CapturedStderr captured;
    masu::ui::SoundPlayer player{QStringLiteral(MASU_TEST_AUDIO_MODULE)};
    {
        // The block ends this recording before the daemon it is connected to is killed.
        Recording recording(*server);
        ASSERT_TRUE(recording.Running());
        player.Play(101);
        // The sound lasts 11025 samples at 11025 a second, 1000 ms, which leaves 150 ms for it to
        // start and drain.
        QTest::qWait(1150);
        // End counts the samples lost at the start as well: 55 skipped and 10970 heard still make
        // 11025. A sound that was not found has length 0 and fails.
        EXPECT_EQ(Parse(recording.Stop(), {first})[0].End(), kSoundLength) << "not heard before the kill";
    }
    server->Kill();
    // The same player lives through the kill and the restart, so sound 103 is heard only if it
    // finds the new server by itself.
    player.Play(102);  // nowhere to play
    QTest::qWait(700);
    ASSERT_TRUE(server->Start());

    Recording recording(*server);
    ASSERT_TRUE(recording.Running());
    player.Play(103);
    QTest::qWait(1150);
    const Heard heard = Parse(recording.Stop(), {later})[0];
    std::printf("after the restart: %.1f ms as made after %.1f ms lost\n", Ms(heard.length), Ms(heard.skipped));
    EXPECT_EQ(heard.End(), kSoundLength) << "the sound after the restart was not heard whole";

    const std::vector<std::string> lines = Lines(captured.Text());
    for (const std::string& line : lines) std::printf("standard error: %s\n", line.c_str());
    // Exactly one, neither silence nor a line for each sound; it is an ASSERT because lines[0] is
    // read next.
    ASSERT_EQ(lines.size(), 1u) << "the loss is said once";
    EXPECT_EQ(lines[0].rfind("masumeguri: ", 0), 0u);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The first test shows a window, which needs a QApplication rather than a QCoreApplication.
    QApplication app(argc, argv);
    return RunAllTestsOnAServer(server, argc, argv);
}
