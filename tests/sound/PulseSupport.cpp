#include "tests/sound/PulseSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>

#include <cstdint>
#include <cstdio>

namespace masu::soundtest {
namespace {

Level LevelOf(std::uint8_t sample) {
    if (sample > 128 + 40) return Level::High;
    if (sample < 128 - 40) return Level::Low;
    return Level::Silent;
}

bool Fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return false;
}

constexpr int kMaxSkipped = kRate / 50;  // 20 ms

int MatchingLength(const std::vector<Level>& rec, int at, const std::vector<Level>& sound, int from) {
    int n = 0;
    while (at + n < static_cast<int>(rec.size()) && from + n < kSoundLength && rec[at + n] == sound[from + n])
        ++n;
    return n;
}

}  // namespace

std::vector<Level> Levels(const QByteArray& samples) {
    std::vector<Level> levels;
    for (char c : samples) levels.push_back(LevelOf(static_cast<std::uint8_t>(c)));
    return levels;
}

std::vector<Level> SoundLevels(int id) {
    QFile file(QStringLiteral(":/sounds/%1.wav").arg(id));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return Levels(file.readAll().mid(44));
}

std::unique_ptr<QProcess> StartChild(const QString& program, const QStringList& args,
                                     const QProcessEnvironment& env, const QString& input) {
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

bool PulseServer::Start() {
    if (!home_.isValid()) return Fail("no temporary folder");
    const QString path = home_.path();
    const QString socket = path + "/native";
    env_ = QProcessEnvironment::systemEnvironment();
    for (const char* var : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        env_.insert(var, path);
    env_.remove("DBUS_SESSION_BUS_ADDRESS");
    env_.remove("PULSE_SERVER");

    daemon_ = StartChild("pulseaudio",
                         {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                          "--log-target=file:" + path + "/pulseaudio.log", "-L",
                          "module-null-sink sink_name=masu format=u8 rate=11025 channels=1", "-L",
                          "module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                         env_);
    if (!daemon_->waitForStarted(5000)) return Fail("pulseaudio does not start");

    env_.insert("PULSE_SERVER", "unix:" + socket);
    if (!WaitUntilAnswering()) return Fail("pulseaudio does not answer");

    silence_ = StartChild("pacat", {"--playback", "--raw", "--format=s16le", "--rate=11025", "--channels=1",
                                    "--latency-msec=20", "--stream-name=silence"},
                          env_, "/dev/zero");
    if (!silence_->waitForStarted(5000)) return Fail("pacat does not start");
    // The idle sink has rendered two seconds ahead; a suspend and resume
    // starts it afresh at the silent stream's short latency.
    for (const char* suspend : {"1", "0"})
        if (!Run("pactl", {"suspend-sink", "masu", suspend})) return Fail("pactl suspend-sink fails");
    return true;
}

void PulseServer::Stop() {
    Resume();  // a stopped daemon cannot end
    if (silence_) StopChild(*silence_);
    if (daemon_) StopChild(*daemon_);
}

void PulseServer::Kill() {
    if (daemon_) {
        daemon_->kill();
        daemon_->waitForFinished(3000);
    }
    if (silence_) StopChild(*silence_);
}

void PulseServer::Pause() { Signal(SIGSTOP); }
void PulseServer::Resume() { Signal(SIGCONT); }

void PulseServer::Signal(int signal) {
    if (daemon_ && daemon_->state() == QProcess::Running) ::kill(static_cast<pid_t>(daemon_->processId()), signal);
}

QString PulseServer::Log() const {
    QFile log(home_.path() + "/pulseaudio.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

bool PulseServer::Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessEnvironment(env_);
    process.start(program, args);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PulseServer::WaitUntilAnswering() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Run("pactl", {"info"})) return true;
        QTest::qWait(100);
    }
    return false;
}

Recording::Recording(const PulseServer& server) {
    parec_ = StartChild("parec", {"--device=masu.monitor", "--raw", "--format=u8", "--rate=11025", "--channels=1",
                                  "--latency-msec=20"},
                        server.Environment());
    running_ = parec_->waitForStarted(5000) &&
               QTest::qWaitFor([&] { return parec_->bytesAvailable() >= kRate / 4; }, 10000);
}

std::vector<Level> Recording::Stop() {
    QTest::qWait(300);  // the monitor's latency
    StopChild(*parec_);
    return Levels(parec_->readAllStandardOutput());
}

int FirstSound(const std::vector<Level>& rec, int from) {
    for (int at = from; at < static_cast<int>(rec.size()); ++at)
        if (rec[at] != Level::Silent) return at;
    return static_cast<int>(rec.size());
}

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

int RunAllTestsOnAServer(PulseServer*& server) {
    for (const char* tool : {"pulseaudio", "pacat", "parec", "pactl"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            std::printf("SKIP: %s is not installed (Debian packages pulseaudio, pulseaudio-utils)\n", tool);
            return kSkip;
        }
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());  // libpulse keeps its client files under HOME
    PulseServer pulse;
    if (!pulse.Start()) return 1;
    // Read by the sound player whenever it connects.
    qputenv("PULSE_SERVER", pulse.Environment().value("PULSE_SERVER").toLocal8Bit());
    server = &pulse;
    const int result = RUN_ALL_TESTS();
    pulse.Stop();
    server = nullptr;
    return result;
}

}  // namespace masu::soundtest
