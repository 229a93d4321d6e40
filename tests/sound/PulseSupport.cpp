/*
 * Gives the sound tests a private server with a null sink, records what is played into it and
 * finds the expected sounds in the recording. RunAllTestsOnAServer starts a PulseServer in a
 * temporary folder, points PULSE_SERVER at it and runs the tests. Record plays and records, Levels
 * reduces the samples to high, low and silent, and Parse matches them with the sounds. The
 * server's environment grows while it starts, and programs started later need the entries made
 * earlier, so the order of the steps matters.
 */
#include "tests/sound/PulseSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace masu::soundtest {
namespace {

// Unsigned 8-bit samples rest at 128. From 169 up a sample is High, from 87 down Low, and 88 to
// 168 count as Silent, so small disturbances neither start a sound nor break a match.
Level LevelOf(std::uint8_t sample) {
    if (sample > 128 + 40) return Level::High;
    if (sample < 128 - 40) return Level::Low;
    return Level::Silent;
}

// A PipeWire program's environment with its log at the level that reports
// missed cycles.
QProcessEnvironment Told(QProcessEnvironment env) {
    // Set in a copy, so only the programs started with it log this much. MissedCycles counts lines
    // that this level brings into the log.
    env.insert("PIPEWIRE_DEBUG", "3");
    return env;
}

// Returns false so that a caller can report and give up in one expression, as in "return ready ||
// Fail(...)".
bool Fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return false;
}

// The most samples that Parse lets be missing from the start of a sound.
constexpr int kMaxSkipped = kRate / 50;  // 20 ms

// Counts the equal levels from position at of the recording and position from of the sound, up to
// the first difference, the end of the recording or the end of the sound. The sound must hold
// kSoundLength levels, since that constant is the bound.
int MatchingLength(const std::vector<Level>& rec, int at, const std::vector<Level>& sound, int from) {
    int n = 0;
    while (at + n < static_cast<int>(rec.size()) && from + n < kSoundLength && rec[at + n] == sound[from + n])
        ++n;
    return n;
}

}  // namespace

std::vector<Level> Levels(const QByteArray& samples) {
    std::vector<Level> levels;
    // One byte is one sample, as the recording is 8-bit mono. Where char is signed a sample of 200
    // arrives as -56; the cast makes it 200 again.
    for (char c : samples) levels.push_back(LevelOf(static_cast<std::uint8_t>(c)));
    return levels;
}

std::vector<Level> SoundLevels(int id) {
    QFile file(QStringLiteral(":/sounds/%1.wav").arg(id));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A plain PCM WAV file has a header of 44 bytes before its samples. Left in, the header would
    // be taken for sound. A file that cannot be opened gives an empty list.
    return Levels(file.readAll().mid(44));
}

// Starts the program without waiting for it; callers wait for whatever shows that it is ready.
// Without a log the output stays in the pipe to this process, which is where Recording reads it.
std::unique_ptr<QProcess> StartChild(const QString& program, const QStringList& args,
                                     const QProcessEnvironment& env, const QString& input, const QString& log) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    if (!input.isEmpty()) process->setStandardInputFile(input);
    // Errors and output go to the same file, and it is appended to because several daemons share
    // one log.
    if (!log.isEmpty()) {
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setStandardOutputFile(log, QIODevice::Append);
    }
    // Runs in the child before the program is loaded. The kernel then kills the child when its
    // parent dies, so a crashed test leaves no server behind.
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start(program, args);
    return process;
}

// Asks the program to end and kills it if it has not done so within three seconds. A program that
// has already ended is left as it is.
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
    // Settings, state and sockets all go to the temporary folder, so the user's own sound server
    // and its configuration stay out of the test.
    for (const char* var : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "PULSE_RUNTIME_PATH",
                            "PULSE_STATE_PATH", "PIPEWIRE_RUNTIME_DIR"})
        env_.insert(var, path);
    // These would lead the programs to the servers of the running session, whatever the folders
    // above say.
    for (const char* var : {"DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER", "PIPEWIRE_REMOTE"}) env_.remove(var);

    // Must come first: pacat and pactl below need a server that answers and the address
    // StartDaemon puts into the environment.
    if (!StartDaemon(socket)) return false;

    // Plays zeros without end, which keeps the sink running at a short latency between the sounds.
    // The format is signed 16-bit because zero is silence there; in unsigned 8-bit it would be the
    // lowest level, not the middle one.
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

// Brings up the server and its null sink, and returns true once clients can use it. PulseAudio is
// one process that gets its modules as arguments; PipeWire needs several programs started in
// order, and its sink is loaded at the end.
bool PulseServer::StartDaemon(const QString& socket) {
    const QString path = home_.path();
    const QString sink = "module-null-sink sink_name=masu format=u8 rate=11025 channels=1";
    if (kind_ == Daemon::PulseAudio) {
        // With -n nothing is loaded but the two modules named here, the sink and the socket. The
        // daemon stays in the foreground so that it remains this process's child and can be
        // signalled and stopped.
        daemon_ = StartChild("pulseaudio",
                             {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                              "--log-target=file:" + path + "/server.log", "-L", sink, "-L",
                              "module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                             env_);
        if (!daemon_->waitForStarted(5000)) return Fail("pulseaudio does not start");
        // Set before the first question, since pactl finds the server by it.
        env_.insert("PULSE_SERVER", "unix:" + socket);
        return WaitUntilAnswering() || Fail("pulseaudio does not answer");
    }
    // PipeWire's PulseAudio service listens at XDG_RUNTIME_DIR/pulse/native,
    // the socket above. WirePlumber, which links streams to sinks, needs a
    // session bus, and here leaves the machine's own sound devices alone.
    const QString log = path + "/server.log";
    // Runs on the first start only. Kill ends pipewire-pulse but leaves this list filled, so a
    // later start finds the bus, PipeWire and WirePlumber in place and replaces only the
    // PulseAudio service.
    if (pipewire_.empty()) {
        // PipeWire's graph runs at the sounds' own rate, with no resampler to
        // blur their edges, and in quanta of 512 samples (46 ms): the 32 that
        // the silent stream's short latency would ask for leave gaps of
        // silence in every stream, and at 256 a busy machine makes the
        // graph miss a cycle in about every other run.
        const std::pair<const char*, QByteArray> settings[] = {
            {"wireplumber/main.lua.d/90-masu.lua", "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\n"
                                                   "libcamera_monitor.enabled = false\n"},
            {"wireplumber/bluetooth.lua.d/90-masu.lua", "bluez_monitor.enabled = false\n"},
            {"pipewire/pipewire.conf.d/90-masu.conf",
             "context.properties = { default.clock.rate = 11025 default.clock.allowed-rates = [ 11025 ]\n"
             "    default.clock.quantum = 512 default.clock.min-quantum = 512 }\n"},
            {"pipewire/pipewire-pulse.conf.d/90-masu.conf", "stream.properties = { resample.disable = true }\n"}};
        // The folders are made as needed below the temporary one, which is also XDG_CONFIG_HOME.
        // Each file is closed at the end of its round, so its text is on disk before a daemon
        // reads it.
        for (const auto& [name, text] : settings) {
            QFile file(path + "/" + name);
            if (!QDir(path).mkpath(QFileInfo(name).path()) || !file.open(QIODevice::WriteOnly) ||
                file.write(text) != text.size())
                return Fail("PipeWire's settings cannot be written");
        }
        const QString bus = path + "/bus";
        pipewire_.push_back(StartChild("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus},
                                       env_, {}, log));
        // A started process may not be listening yet; the socket's file shows that the bus has
        // come far enough for the next program.
        if (!QTest::qWaitFor([&] { return QFile::exists(bus); }, 5000)) return Fail("dbus-daemon does not start");
        // Has to precede WirePlumber, which takes the address of the bus from this environment.
        env_.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);
        // WirePlumber gives up at once when PipeWire's socket is not there
        // yet, and then nothing links a stream to the sink.
        pipewire_.push_back(StartChild("pipewire", {}, Told(env_), {}, log));
        if (!QTest::qWaitFor([&] { return QFile::exists(path + "/pipewire-0"); }, 5000))
            return Fail("pipewire does not start");
        pipewire_.push_back(StartChild("wireplumber", {}, env_, {}, log));
        if (!pipewire_.back()->waitForStarted(5000)) return Fail("wireplumber does not start");
    }
    // Only this service is kept as daemon_, so Pause, Resume and Kill act on it and not on
    // PipeWire beneath.
    daemon_ = StartChild("pipewire-pulse", {}, Told(env_), {}, log);
    if (!daemon_->waitForStarted(5000)) return Fail("pipewire-pulse does not start");
    env_.insert("PULSE_SERVER", "unix:" + socket);
    if (!WaitUntilAnswering()) return Fail("pipewire-pulse does not answer");
    // With the machine's devices left out it is the only sink, and so the default.
    return Run("pactl", QStringList{"load-module"} + sink.split(' ')) || Fail("the null sink cannot be loaded");
}

void PulseServer::Stop() {
    Resume();  // a stopped daemon cannot end
    if (silence_) StopChild(*silence_);
    if (daemon_) StopChild(*daemon_);
    // In reverse order of starting: WirePlumber ends before PipeWire, and PipeWire before the bus.
    for (auto it = pipewire_.rbegin(); it != pipewire_.rend(); ++it) StopChild(**it);
    pipewire_.clear();
}

// Ends the daemon without giving it a chance to say goodbye to its clients, as in a crash. The
// folder and the programs in pipewire_ remain. The silent stream is stopped too, as it has lost
// its server.
void PulseServer::Kill() {
    if (daemon_) {
        daemon_->kill();
        daemon_->waitForFinished(3000);
    }
    if (silence_) StopChild(*silence_);
}

// A stopped process keeps its sockets open but answers nothing, so to its clients the server hangs
// instead of being gone.
void PulseServer::Pause() { Signal(SIGSTOP); }
void PulseServer::Resume() { Signal(SIGCONT); }

void PulseServer::Signal(int signal) {
    // The state is checked because processId() is 0 for a process that is not running, and kill
    // with 0 would signal the test's whole process group.
    if (daemon_ && daemon_->state() == QProcess::Running) ::kill(static_cast<pid_t>(daemon_->processId()), signal);
}

QString PulseServer::Log() const {
    QFile log(home_.path() + "/server.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

// The total since the log began, not since the last call. Record compares the count before and
// after a recording.
int PulseServer::MissedCycles() const {
    const QString log = Log();
    return static_cast<int>(log.count(QLatin1String("client too slow")) + log.count(QLatin1String("client missed")));
}

bool PulseServer::Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessEnvironment(env_);
    process.start(program, args);
    // Success means that the program started, ended by itself within five seconds and returned 0.
    // One that cannot be started fails here too, since there is nothing to wait for.
    const bool ran = process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
                     process.exitCode() == 0;
    if (!ran && args.value(0) != "info")  // info is asked until the server answers
        std::fprintf(stderr, "%s %s: %s\n", qPrintable(program), qPrintable(args.join(' ')),
                     process.readAllStandardError().trimmed().constData());
    return ran;
}

// Asks up to fifty times with a tenth of a second between, so a server that refuses at once gets
// about five seconds. The wait lets Qt handle events meanwhile.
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
    // Ready only when a quarter of a second of samples has arrived, one byte each. A started parec
    // may not be connected yet, and the beginning of a sound played too early would be lost. The
    // bytes stay unread for Stop to return.
    running_ = parec_->waitForStarted(5000) &&
               QTest::qWaitFor([&] { return parec_->bytesAvailable() >= kRate / 4; }, 10000);
}

std::vector<Level> Recording::Stop() {
    QTest::qWait(300);  // the monitor's latency
    // Stopped first, then read, so that what parec still writes while ending is included.
    StopChild(*parec_);
    return Levels(parec_->readAllStandardOutput());
}

// Plays and records up to three times, until the server's log shows no new missed cycle. The
// callback may therefore run more than once and must be repeatable. After the third attempt the
// recording is returned as it is; the list is empty if the recorder does not run.
std::vector<Level> Record(const PulseServer& server, const std::function<void()>& play) {
    std::vector<Level> rec;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const int missed = server.MissedCycles();
        Recording recording(server);
        if (!recording.Running()) return {};
        play();
        rec = recording.Stop();
        if (server.MissedCycles() == missed) break;
        std::printf("the server missed a cycle while recording (attempt %d); recording again\n", attempt);
    }
    return rec;
}

// Gives the size of the recording when only silence is left, a position at which MatchingLength
// finds nothing.
int FirstSound(const std::vector<Level>& rec, int from) {
    for (int at = from; at < static_cast<int>(rec.size()); ++at)
        if (rec[at] != Level::Silent) return at;
    return static_cast<int>(rec.size());
}

// Looks for the sounds in the order given and returns one entry for each, with its position, the
// samples missing from its start and the length matched. A sound that is not found has length 0.
std::vector<Heard> Parse(const std::vector<Level>& rec, const std::vector<std::vector<Level>>& sounds) {
    std::vector<Heard> heard;
    int at = FirstSound(rec, 0);
    for (const std::vector<Level>& sound : sounds) {
        Heard best{at, 0, 0};
        // Tries each number of lost samples and keeps the longest match, or the smallest loss
        // among equals. If the first 5 levels of a sound were lost, the match from level 5 runs to
        // its end, giving 5 skipped and a length of kSoundLength - 5.
        for (int skipped = 0; skipped <= kMaxSkipped; ++skipped) {
            const int length = MatchingLength(rec, at, sound, skipped);
            if (length > best.length) best = {at, skipped, length};
        }
        heard.push_back(best);
        // The next sound is sought from the first level behind this match that is not silent.
        // After a length of 0 the position stays, so the next sound is tried at the same place.
        at = FirstSound(rec, at + best.length);
    }
    return heard;
}

// Returns the result of the tests, 1 if the server does not start, or kSkip if a tool is missing.
// The tests reach the server through the pointer passed in.
int RunAllTestsOnAServer(PulseServer*& server, int argc, char** argv) {
    const bool pipewire = std::any_of(argv + 1, argv + argc, [](const char* arg) { return !std::strcmp(arg, "--pipewire"); });
    const QStringList tools = pipewire ? QStringList{"pipewire", "wireplumber", "pipewire-pulse", "pacat", "parec", "pactl"}
                                       : QStringList{"pulseaudio", "pacat", "parec", "pactl"};
    // Checked before anything is started, so a machine without the tools skips the tests instead
    // of failing them.
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            std::printf("SKIP: %s is not installed (Debian packages %s)\n", qPrintable(tool),
                        pipewire ? "pipewire, wireplumber, pipewire-pulse, pulseaudio-utils"
                                 : "pulseaudio, pulseaudio-utils");
            return kSkip;
        }
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());  // libpulse keeps its client files under HOME
    PulseServer pulse(pipewire ? Daemon::PipeWire : Daemon::PulseAudio);
    if (!pulse.Start()) return 1;
    // Read by the sound player whenever it connects.
    qputenv("PULSE_SERVER", pulse.Environment().value("PULSE_SERVER").toLocal8Bit());
    // Points to a local object, so it is valid only while the tests run and is cleared before
    // returning.
    server = &pulse;
    const int result = RUN_ALL_TESTS();
    pulse.Stop();
    server = nullptr;
    return result;
}

}  // namespace masu::soundtest
