// Displays the game cannot use, and a display that goes away under it: the
// program's own one line on standard error and status 1, never Qt's abort.
// The X displays are an Xvfb of the test's own (Debian package xvfb).
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>

#include <memory>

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

private:
    QProcess process_;
    QString display_;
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

}  // namespace
}  // namespace masu
