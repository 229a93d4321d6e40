// For the sound tests: a PulseAudio server of the test's own with a null
// sink (the PulseAudio daemon, or PipeWire with its PulseAudio service), a
// recording of what comes out of it, and reading that recording as the
// game's sounds.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace masu::soundtest {

inline constexpr int kRate = 11025;
inline constexpr int kSoundLength = 11025;  // samples in each sound
inline constexpr int kSkip = 77;            // ctest's SKIP_RETURN_CODE for these tests

// The recording as levels: each sample is high, low or silent.
enum class Level : char { Silent, Low, High };
std::vector<Level> Levels(const QByteArray& samples);
// The samples of a sound as the game ships it.
std::vector<Level> SoundLevels(int id);

// A helper program that dies with the test, even when the test crashes.
// Its output goes to the file log, or is kept when there is none.
std::unique_ptr<QProcess> StartChild(const QString& program, const QStringList& args,
                                     const QProcessEnvironment& env, const QString& input = {},
                                     const QString& log = {});

// Which server answers the PulseAudio protocol.
enum class Daemon { PulseAudio, PipeWire };
void StopChild(QProcess& process);

// A PulseAudio server with one null sink, "masu", in a folder of its own,
// and a stream of silence that keeps the sink running so that its monitor
// delivers at once. Started again, it listens on the same socket. Its
// daemon is PulseAudio's, or pipewire-pulse beside a PipeWire daemon and
// its session manager (WirePlumber).
class PulseServer {
public:
    explicit PulseServer(Daemon daemon = Daemon::PulseAudio) : kind_(daemon) {}
    bool Start();
    void Stop();
    // Ends the daemon at once, as a crash would.
    void Kill();
    // Stops and continues the daemon (SIGSTOP, SIGCONT): a server that hangs.
    void Pause();
    void Resume();
    ~PulseServer() { Stop(); }

    const QProcessEnvironment& Environment() const { return env_; }
    QString Log() const;
    // The cycles PipeWire's graph has missed so far, as its log tells them:
    // a node that did not finish in time, or that woke too late. Each costs
    // every stream a quantum: silence in its place. Always 0 on PulseAudio.
    int MissedCycles() const;

private:
    bool Run(const QString& program, const QStringList& args);
    bool WaitUntilAnswering();
    bool StartDaemon(const QString& socket);
    void Signal(int signal);

    Daemon kind_;
    QTemporaryDir home_;
    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> pipewire_;  // PipeWire and its session manager
    std::unique_ptr<QProcess> daemon_;                 // what answers on the socket
    std::unique_ptr<QProcess> silence_;
};

// Records the sink's monitor in the sounds' own format while it lives.
class Recording {
public:
    // Returns once the monitor delivers.
    explicit Recording(const PulseServer& server);
    bool Running() const { return running_; }
    std::vector<Level> Stop();

private:
    std::unique_ptr<QProcess> parec_;
    bool running_ = false;
};

// Records the sink while `play` runs and returns what came out; empty when
// the monitor does not deliver. A recording in which the server missed a
// cycle says nothing about the player, whose sounds lie whole in the
// server's buffer by then, so it is made again, up to three times in all.
std::vector<Level> Record(const PulseServer& server, const std::function<void()>& play);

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

// Where the first sound at or after `from` begins; the end when none does.
int FirstSound(const std::vector<Level>& rec, int from);

// Reads the recording as the given sounds one after the other, each taking
// over where the one before stopped or after silence. A sound that is not
// found leaves length 0.
std::vector<Heard> Parse(const std::vector<Level>& rec, const std::vector<std::vector<Level>>& sounds);

inline double Ms(int samples) { return samples * 1000.0 / kRate; }

// Starts a server, points the sound player at it (server) and runs every
// test: their result, kSkip when the server's programs are missing, or 1
// when the server does not start. The daemon is PipeWire's when the
// command line holds --pipewire.
int RunAllTestsOnAServer(PulseServer*& server, int argc, char** argv);

}  // namespace masu::soundtest
