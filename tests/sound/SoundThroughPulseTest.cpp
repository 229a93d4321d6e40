// Plays the game's sounds through masu::SoundPlayer into a PulseAudio null
// sink of the test's own and records what came out of it. Runs in real time,
// about ten seconds in all.
#include "shell/SoundPlayer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 11025;
constexpr int kSoundLength = 11025;  // samples in each sound
constexpr int kSkip = 77;            // ctest's SKIP_RETURN_CODE for this test

// The recording as levels: each sample is high, low or silent.
enum class Level : char { Silent, Low, High };

Level LevelOf(std::uint8_t sample) {
    if (sample > 128 + 40) return Level::High;
    if (sample < 128 - 40) return Level::Low;
    return Level::Silent;
}

std::vector<Level> Levels(const QByteArray& samples) {
    std::vector<Level> levels;
    for (char c : samples) levels.push_back(LevelOf(static_cast<std::uint8_t>(c)));
    return levels;
}

// The samples of a sound as the game ships it.
std::vector<Level> SoundLevels(int id) {
    QFile file(QStringLiteral(":/sounds/%1.wav").arg(id));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return Levels(file.readAll().mid(44));
}

// A helper program that dies with the test, even when the test crashes.
std::unique_ptr<QProcess> StartChild(const QString& program, const QStringList& args,
                                     const QProcessEnvironment& env, const QString& input = {}) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    if (!input.isEmpty()) process->setStandardInputFile(input);
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start(program, args);
    return process;
}

void StopChild(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// A PulseAudio daemon with one null sink, "masu", in a folder of its own,
// and a stream of silence that keeps the sink running so that its monitor
// delivers at once.
class PulseServer {
public:
    bool Start() {
        if (!home_.isValid()) return Fail("no temporary folder");
        const QString path = home_.path();
        socket_ = path + "/native";
        env_ = QProcessEnvironment::systemEnvironment();
        for (const char* var : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH",
                                "PULSE_STATE_PATH"})
            env_.insert(var, path);
        env_.remove("DBUS_SESSION_BUS_ADDRESS");
        env_.remove("PULSE_SERVER");

        daemon_ = StartChild(
            "pulseaudio",
            {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes", "--log-target=file:" + path + "/pulseaudio.log", "-L",
             "module-null-sink sink_name=masu format=u8 rate=11025 channels=1", "-L",
             "module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
            env_);
        if (!daemon_->waitForStarted(5000)) return Fail("pulseaudio does not start");

        env_.insert("PULSE_SERVER", "unix:" + socket_);
        if (!WaitUntilAnswering()) return Fail("pulseaudio does not answer");

        silence_ = StartChild("pacat", {"--playback", "--raw", "--format=s16le", "--rate=11025",
                                        "--channels=1", "--latency-msec=20", "--stream-name=silence"},
                              env_, "/dev/zero");
        if (!silence_->waitForStarted(5000)) return Fail("pacat does not start");
        // The idle sink has rendered two seconds ahead; a suspend and resume
        // starts it afresh at the silent stream's short latency.
        for (const char* suspend : {"1", "0"})
            if (!Run("pactl", {"suspend-sink", "masu", suspend})) return Fail("pactl suspend-sink fails");
        return true;
    }

    void Stop() {
        if (silence_) StopChild(*silence_);
        if (daemon_) StopChild(*daemon_);
    }

    ~PulseServer() { Stop(); }

    const QProcessEnvironment& Environment() const { return env_; }
    QString Log() const {
        QFile log(home_.path() + "/pulseaudio.log");
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

private:
    bool Run(const QString& program, const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(env_);
        process.start(program, args);
        return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    bool WaitUntilAnswering() {
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (Run("pactl", {"info"})) return true;
            QTest::qWait(100);
        }
        return false;
    }

    bool Fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        return false;
    }

    QTemporaryDir home_;
    QString socket_;
    QProcessEnvironment env_;
    std::unique_ptr<QProcess> daemon_;
    std::unique_ptr<QProcess> silence_;
};

PulseServer* server = nullptr;

// Records the sink's monitor in the sounds' own format while it lives.
class Recording {
public:
    // Returns once the monitor delivers.
    Recording() {
        parec_ = StartChild("parec", {"--device=masu.monitor", "--raw", "--format=u8",
                                      "--rate=11025", "--channels=1", "--latency-msec=20"},
                            server->Environment());
        running_ = parec_->waitForStarted(5000) &&
                   QTest::qWaitFor([&] { return parec_->bytesAvailable() >= kRate / 4; }, 10000);
    }

    bool Running() const { return running_; }

    std::vector<Level> Stop() {
        QTest::qWait(300);  // the monitor's latency
        StopChild(*parec_);
        return Levels(parec_->readAllStandardOutput());
    }

private:
    std::unique_ptr<QProcess> parec_;
    bool running_ = false;
};

// One sound as heard in the recording: it came in at sample `at`, missing
// its first `skipped` samples, and then ran as made for `length` samples.
// PulseAudio may drop a few milliseconds at the start of a stream that joins
// a running sink; the rest must arrive sample for sample.
struct Heard {
    int at = 0;
    int skipped = 0;
    int length = 0;
    int End() const { return skipped + length; }  // where in the sound it stopped
};

constexpr int kMaxSkipped = kRate / 50;  // 20 ms

int FirstSound(const std::vector<Level>& rec, int from) {
    for (int at = from; at < static_cast<int>(rec.size()); ++at)
        if (rec[at] != Level::Silent) return at;
    return static_cast<int>(rec.size());
}

int MatchingLength(const std::vector<Level>& rec, int at, const std::vector<Level>& sound,
                   int from) {
    int n = 0;
    while (at + n < static_cast<int>(rec.size()) && from + n < kSoundLength &&
           rec[at + n] == sound[from + n])
        ++n;
    return n;
}

// Reads the recording as the given sounds one after the other, each taking
// over where the one before stopped or after silence. A sound that is not
// found leaves length 0.
std::vector<Heard> Parse(const std::vector<Level>& rec, const std::vector<std::vector<Level>>& sounds) {
    std::vector<Heard> heard;
    int at = FirstSound(rec, 0);
    for (const std::vector<Level>& sound : sounds) {
        Heard best{at, 0, 0};
        for (int skipped = 0; skipped <= kMaxSkipped; ++skipped) {
            const int length = MatchingLength(rec, at, sound, skipped);
            if (length > best.length) best = {at, skipped, length};
        }
        heard.push_back(best);
        at = FirstSound(rec, at + best.length);
    }
    return heard;
}

double Ms(int samples) { return samples * 1000.0 / kRate; }

// Times each Play: the game must never wait for a sound.
struct TimedPlayer {
    masu::SoundPlayer player;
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
        if (HasFailure()) std::fprintf(stderr, "pulseaudio's log:\n%s\n", qPrintable(server->Log()));
    }
    std::map<int, std::vector<Level>> sounds_;
};

TEST_F(SoundThroughPulse, EachSoundPlaysWholeOnce) {
    TimedPlayer sound;
    Recording recording;
    ASSERT_TRUE(recording.Running());
    for (int id : {101, 102, 103}) {
        sound.Play(id);
        QTest::qWait(1150);
    }
    const std::vector<Level> rec = recording.Stop();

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
    Recording recording;
    ASSERT_TRUE(recording.Running());
    sound.Play(firstId);
    QTest::qWait(400);
    sound.Play(secondId);
    QTest::qWait(1200);
    const std::vector<Level> rec = recording.Stop();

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
    Recording recording;
    ASSERT_TRUE(recording.Running());
    for (int id : {0, 100, 104, -101}) sound.Play(id);
    QTest::qWait(300);
    const std::vector<Level> rec = recording.Stop();
    EXPECT_EQ(FirstSound(rec, 0), static_cast<int>(rec.size()));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (const char* tool : {"pulseaudio", "pacat", "parec", "pactl"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            std::printf("SKIP: %s is not installed (Debian packages pulseaudio, "
                        "pulseaudio-utils)\n",
                        tool);
            return kSkip;
        }
    }
    QCoreApplication app(argc, argv);
    PulseServer pulse;
    server = &pulse;
    QTemporaryDir home;  // libpulse keeps its client files under HOME
    qputenv("HOME", home.path().toLocal8Bit());
    if (!pulse.Start()) return 1;
    // Read by Qt's audio backend when the first sound plays.
    qputenv("PULSE_SERVER", pulse.Environment().value("PULSE_SERVER").toLocal8Bit());
    const int result = RUN_ALL_TESTS();
    pulse.Stop();
    return result;
}
