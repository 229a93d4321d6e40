// The command line of the game: its options, and the real program started
// with them, also where there is no desktop.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <utility>

#include "cli/GameOptions.h"

namespace masu {
namespace {

TEST(Options, ReadsTheSeedAndTheSwitches) {
    // The arguments stand without the program's name. An empty seed means none was given, which
    // differs from a seed of 0.
    struct Case {
        std::vector<const char*> args;
        std::optional<std::uint64_t> seed;
        bool help, version;
    };
    // Both spellings of a value are read, "--seed 42" and "--seed=0". 18446744073709551615 is 2^64
    // - 1, the largest seed that fits.
    const Case cases[] = {
        {{}, std::nullopt, false, false},
        {{"--seed", "42"}, 42, false, false},
        {{"--seed=0"}, 0, false, false},
        {{"--seed", "18446744073709551615"}, UINT64_MAX, false, false},
        {{"--help", "--version"}, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        // The parser gets the program's name first, as main() does, so the options begin at
        // argv[1].
        std::vector<const char*> argv{"masumeguri"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const cli::ParsedOptions parsed = cli::ParseGameOptions(static_cast<int>(argv.size()), argv.data());
        SCOPED_TRACE(argv.size() > 1 ? argv[1] : "no option");
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.seed, c.seed);
        EXPECT_EQ(parsed.options.help, c.help);
        EXPECT_EQ(parsed.options.version, c.version);
    }
}

TEST(Options, NameTheBadOptionInTheirError) {
    // Unknown options, a missing or empty value, text that is not wholly a number, a negative
    // number, a value given to a switch, and 2^64, one more than the largest seed.
    const std::vector<std::vector<const char*>> bad = {
        {"--frobnicate"}, {"-x"},          {"--seed"},       {"--seed", "abc"}, {"--seed=-1"},
        {"--seed="},      {"--seed", "1x"}, {"--help=yes"}, {"--seed", "18446744073709551616"},
    };
    for (const auto& args : bad) {
        std::vector<const char*> argv{"masumeguri"};
        argv.insert(argv.end(), args.begin(), args.end());
        const cli::ParsedOptions parsed = cli::ParseGameOptions(static_cast<int>(argv.size()), argv.data());
        // The error must name the option without its value: "--seed=-1" is cut at index 6 to
        // "--seed". Without an '=' find() gives npos, and substr() then keeps the whole text.
        const std::string option = std::string(args[0]).substr(0, std::string(args[0]).find('='));
        EXPECT_NE(parsed.error.find(option), std::string::npos) << args[0] << ": " << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

// What a finished run left behind; status is the exit code, or -1 after a crash, which matches
// none of the codes expected here.
struct Finished {
    int status;
    QString out, err;
};

// This test's environment without a desktop, with the settings of `env`.
QProcessEnvironment WithoutADesktop(const QStringList& env) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed before the settings of `env` go in, so that a test can put any of them back with its
    // own value.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    // Split at the first '=' only: "DISPLAY=:97" gives DISPLAY and ":97", and a value that itself
    // holds an '=' stays whole.
    for (const QString& setting : env)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return environment;
}

// Runs the game with the given arguments; without a desktop unless the
// environment says otherwise.
Finished RunGame(const QStringList& args, const QStringList& env = {}) {
    QProcess game;
    game.setProcessEnvironment(WithoutADesktop(env));
    game.start(QStringLiteral(MASU_EXECUTABLE), args);
    game.waitForFinished(30000);
    return {game.exitStatus() == QProcess::NormalExit ? game.exitCode() : -1,
            QString::fromUtf8(game.readAllStandardOutput()), QString::fromUtf8(game.readAllStandardError())};
}

TEST(Program, AnswersVersionAndHelpWithoutADesktop) {
    Finished run = RunGame({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, QStringLiteral("masumeguri 3.1\n"));
    EXPECT_EQ(run.err, QString());
    run = RunGame({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: masumeguri")));
    for (const char* option : {"--help", "--version", "--seed N"}) EXPECT_TRUE(run.out.contains(option)) << option;
}

TEST(Program, BadOptionGivesOneLineAndStatusTwo) {
    // Each command line comes with text its error must contain. After "--" nothing is an option
    // any more, so "--seed" there is an unexpected argument. In the last case the bad option wins
    // over --version, which prints nothing.
    const std::pair<QStringList, QString> cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "1", "--seed", "2"}, "--seed given twice"},
        {{"--", "--seed", "1"}, "unexpected argument '--seed'"},
        {{"--version", "-platform"}, "-platform needs a value NAME"},
    };
    for (const auto& [args, named] : cases) {
        const Finished run = RunGame(args);
        EXPECT_EQ(run.status, 2);
        // One line break means the message is a single line and is ended properly.
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(named)) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
    }
}

// An X display number that no server on this machine answers.
QString UnusedDisplay() {
    // Takes the first number from 97 up that has neither a socket nor a lock file. If either file
    // exists for 97, the next try is 98, giving "DISPLAY=:98".
    int n = 97;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
        ++n;
    return QStringLiteral("DISPLAY=:%1").arg(n);
}

TEST(Program, WithoutADesktopSaysSoInOneLine) {
    // Three ways to lack a desktop: no display named at all, a display that nothing serves, and
    // the X platform asked for without a display.
    for (const QStringList& env : {QStringList{}, QStringList{UnusedDisplay()}, QStringList{"QT_QPA_PLATFORM=xcb"}}) {
        SCOPED_TRACE(env.join(' ').toStdString());
        // The options are valid, so the run gets past parsing and fails with status 1, not the 2
        // of a bad option.
        const Finished run = RunGame({"--seed", "1"}, env);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("graphical desktop"))) << run.err.toStdString();
    }
}

// Qt's -platform and -display reach Qt and the game's check for a desktop,
// over what the environment says.
TEST(Program, QtsOwnOptionsReachQt) {
    // The second round asks for xcb in the environment, which could not start here; offscreen on
    // the command line has to override it.
    for (const QStringList& env : {QStringList{}, QStringList{"QT_QPA_PLATFORM=xcb"}}) {
        SCOPED_TRACE(env.join(' ').toStdString());
        // RunGame() would wait for the game to end, but this one is meant to keep running.
        QProcess game;
        game.setProcessEnvironment(WithoutADesktop(env));
        game.start(QStringLiteral(MASU_EXECUTABLE), {"--seed", "1", "--platform", "offscreen", "-style", "fusion"});
        ASSERT_TRUE(game.waitForStarted());
        // The window is up once Qt has loaded its offscreen platform.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(game.processId()));
        bool offscreen = false;
        // Stops as soon as the library is mapped or the game has ended. The short wait at the end
        // of each round paces the polling and also lets QProcess notice an exit, without which
        // state() would stay at Running.
        for (int tries = 0; tries < 30'000 && !offscreen && game.state() == QProcess::Running; ++tries) {
            // Opened afresh each round to read the mappings as they are now.
            if (maps.open(QIODevice::ReadOnly)) {
                offscreen = maps.readAll().contains("libqoffscreen.so");
                maps.close();
            }
            if (!offscreen) game.waitForFinished(1);
        }
        EXPECT_TRUE(offscreen) << game.readAllStandardError().toStdString();
        EXPECT_EQ(game.state(), QProcess::Running);
        // The game would not end by itself; waiting after the kill makes sure it is gone before
        // its QProcess is destroyed.
        game.kill();
        game.waitForFinished();
    }
    // -display names the X display to check.
    const QString display = UnusedDisplay().section(u'=', 1);
    // RunGame() has removed DISPLAY, so the display in the message can only come from the option.
    const Finished run = RunGame({"-platform", "xcb", "-display", display});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.toStdString(), "masumeguri: the game needs a graphical desktop, but none was found (the display " +
                                         display.toStdString() + " cannot be opened)\n");
}

}  // namespace
}  // namespace masu
