// Displays the game cannot use, and a display that goes away under it: the
// program's own one line on standard error and status 1, never Qt's abort.
// The X displays are an Xvfb of the test's own (Debian package xvfb).
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "ui/Desktop.h"

namespace masu {
namespace {

// An X server with one screen on the first free display, ended with the test.
class XServer {
public:
    XServer() {
        process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // A bare server, with no window manager: it resets whenever its last
        // client leaves, and the game's own check of the display must not
        // be that last client before Qt has connected.
        process_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        if (!process_.waitForStarted(10000)) return;
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        display_ = QStringLiteral(":") + QString::fromLatin1(process_.readLine()).trimmed();
    }
    ~XServer() { Kill(); }
    QString Display() const { return display_; }  // empty when it did not start
    void Kill() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    // Stops and continues the server (SIGSTOP, SIGCONT): one that hangs.
    void Pause() { Signal(SIGSTOP); }
    void Resume() { Signal(SIGCONT); }

private:
    void Signal(int signal) {
        if (process_.state() == QProcess::Running) ::kill(static_cast<pid_t>(process_.processId()), signal);
    }
    QProcess process_;
    QString display_;
};

// The display settings of this process changed for a while, for the check
// called here rather than in the program.
class DisplaySettings {
public:
    explicit DisplaySettings(const QString& runtimeDir, const QStringList& settings) {
        for (const char* name : kNames) {
            saved_.insert(QString::fromLatin1(name), qgetenv(name));
            qunsetenv(name);
        }
        qputenv("XDG_RUNTIME_DIR", runtimeDir.toLocal8Bit());
        for (const QString& setting : settings)
            qputenv(setting.section(u'=', 0, 0).toLatin1().constData(), setting.section(u'=', 1).toLocal8Bit());
    }
    ~DisplaySettings() {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it)
            it.value().isNull() ? qunsetenv(qPrintable(it.key())) : qputenv(qPrintable(it.key()), it.value());
    }

private:
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE",
                                             "XDG_RUNTIME_DIR"};
    QMap<QString, QByteArray> saved_;
};

struct Outcome {
    bool exited = false;  // by itself, with a status, before the time was up
    int status = -1;
    QStringList errorLines;
};

QProcessEnvironment GameEnvironment(const QString& runtimeDir, const QStringList& settings) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE",
                             "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    for (const QString& setting : settings) env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return env;
}

Outcome Finish(QProcess& game, int ms) {
    Outcome outcome;
    outcome.exited = game.waitForFinished(ms) && game.exitStatus() == QProcess::NormalExit;
    if (!outcome.exited) {
        game.kill();
        game.waitForFinished(10000);
    }
    outcome.status = game.exitCode();
    outcome.errorLines = QString::fromUtf8(game.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return outcome;
}

void ExpectOneLineAndStatus1(const Outcome& outcome, const QString& setup) {
    ASSERT_TRUE(outcome.exited) << "no end of its own, or a crash: " << setup.toStdString();
    EXPECT_EQ(outcome.status, 1) << setup.toStdString();
    ASSERT_EQ(outcome.errorLines.size(), 1) << setup.toStdString() << ": " << outcome.errorLines.join(u'|').toStdString();
    EXPECT_TRUE(outcome.errorLines[0].startsWith(QStringLiteral("masumeguri: "))) << outcome.errorLines[0].toStdString();
}

class Displays : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        x_ = std::make_unique<XServer>();
        ASSERT_FALSE(x_->Display().isEmpty()) << "Xvfb does not start";
    }
    QTemporaryDir runtime_;  // no Wayland compositor listens here
    std::unique_ptr<XServer> x_;
};

TEST_F(Displays, ThoseTheGameCannotUseGetItsOwnLineAndStatus1) {
    const QString x = x_->Display();
    const QStringList setups[] = {
        {"QT_QPA_PLATFORM=bogus"},                                  // a platform Qt has no plugin for
        {"QT_QPA_PLATFORM=bogus:size=1;wayland-bogus", "WAYLAND_DISPLAY=wayland-stale"},
        {"QT_QPA_PLATFORM=;:"},                                     // a list that names none
        {"DISPLAY=" + x + ".7"},                                    // a screen the X server does not have
        {"WAYLAND_DISPLAY=wayland-stale"},                          // a compositor long gone, no X
        {"WAYLAND_DISPLAY=wayland-stale", "XDG_SESSION_TYPE=wayland"},
        {"WAYLAND_DISPLAY=wayland-stale", "QT_QPA_PLATFORM=wayland", "DISPLAY=" + x},
        {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x + ".1"},
    };
    for (const QStringList& settings : setups) {
        QProcess game;
        game.setProcessEnvironment(GameEnvironment(runtime_.path(), settings));
        game.start(QStringLiteral(MASU_EXECUTABLE), {QStringLiteral("--seed"), QStringLiteral("1")});
        ExpectOneLineAndStatus1(Finish(game, 30000), settings.join(u' '));
    }
}

TEST_F(Displays, AStaleWaylandDisplayBesideAWorkingXDisplayStillPlays) {
    QProcess game;
    game.setProcessEnvironment(
        GameEnvironment(runtime_.path(), {"WAYLAND_DISPLAY=wayland-stale", "DISPLAY=" + x_->Display()}));
    game.start(QStringLiteral(MASU_EXECUTABLE), {QStringLiteral("--seed"), QStringLiteral("1")});
    EXPECT_FALSE(game.waitForFinished(2000)) << game.readAllStandardError().toStdString();
    game.terminate();
    // Nothing from the game; a debug build also shows Qt's notes.
    const Outcome outcome = Finish(game, 30000);
    EXPECT_FALSE(outcome.errorLines.join(u'\n').contains(QStringLiteral("masumeguri:")))
        << outcome.errorLines.join(u'|').toStdString();
}

TEST_F(Displays, AnXServerKilledMidGameEndsItWithOneLine) {
    QProcess game;
    game.setProcessEnvironment(GameEnvironment(runtime_.path(), {"DISPLAY=" + x_->Display()}));
    game.start(QStringLiteral(MASU_EXECUTABLE), {QStringLiteral("--seed"), QStringLiteral("1")});
    ASSERT_FALSE(game.waitForFinished(2000)) << "the game did not start: " << game.readAllStandardError().toStdString();
    x_->Kill();
    ExpectOneLineAndStatus1(Finish(game, 30000), QStringLiteral("the X server killed"));
}

// The platform list as Qt reads it: names in any case, options after ':',
// empty entries skipped, the first that works taken; a name Qt has no
// plugin for never works.
TEST(PlatformLists, OnlyPlatformsQtHasWork) {
    QTemporaryDir runtime;
    const DisplaySettings settings(runtime.path(), {});
    struct Case {
        const char* list;
        const char* problem;  // a part of the problem, or empty for none
    };
    for (const Case& c : {Case{"offscreen", ""}, Case{"OffScreen", ""}, Case{":offscreen:", ""},
                          Case{"minimal:enable_fonts", ""}, Case{"bogus;;offscreen", ""},
                          Case{"bogus", "Qt has no platform named bogus"},
                          Case{"bogus;offscreen-not", "bogus; Qt has no platform named offscreen-not"},
                          Case{"libqoffscreen.so", "no platform named libqoffscreen.so"},
                          Case{";", "names no platform"}, Case{"::;:", "names no platform"}}) {
        const std::string problem = ui::DisplayProblem(c.list);
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.list;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.list << ": " << problem;
    }
}

// A display that takes the connection and never answers: the check gives
// up on it within its limit (here a short one), and the program says so in
// its one line and ends with status 1.
void ExpectGivenUpOn(const QString& runtimeDir, const QStringList& settings, const std::string& platform) {
    {
        const DisplaySettings set(runtimeDir, settings);
        const std::string problem = ui::DisplayProblem(platform, std::chrono::milliseconds(300));
        EXPECT_NE(problem.find("does not answer within 300 ms"), std::string::npos) << problem;
    }
    QProcess game;
    game.setProcessEnvironment(GameEnvironment(runtimeDir, settings + QStringList{"QT_QPA_PLATFORM=" +
                                                                                  QString::fromStdString(platform)}));
    game.start(QStringLiteral(MASU_EXECUTABLE), {QStringLiteral("--seed"), QStringLiteral("1")});
    const Outcome outcome = Finish(game, 30000);
    ExpectOneLineAndStatus1(outcome, settings.join(u' '));
    if (!outcome.errorLines.isEmpty()) {
        EXPECT_TRUE(outcome.errorLines[0].contains(QStringLiteral("does not answer within 5 s")))
            << outcome.errorLines[0].toStdString();
    }
}

TEST_F(Displays, AStoppedXServerIsGivenUpOn) {
    x_->Pause();
    ExpectGivenUpOn(runtime_.path(), {"DISPLAY=" + x_->Display()}, "xcb");
    x_->Resume();
}

TEST(SilentWayland, ACompositorThatNeverAnswersIsGivenUpOn) {
    // A socket that takes connections into its queue and never reads them.
    QTemporaryDir runtime;
    const QByteArray path = QFile::encodeName(runtime.filePath(QStringLiteral("wayland-silent")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 8), 0);
    ExpectGivenUpOn(runtime.path(), {"WAYLAND_DISPLAY=wayland-silent"}, "wayland");
    close(fd);
}

}  // namespace
}  // namespace masu
