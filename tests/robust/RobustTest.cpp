// The game on a machine that lacks things: a whole game played with the real
// sound player and no sound server, the window without any Japanese font,
// and two copies of the program running side by side without a trace.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "ui/Look.h"
#include "ui/SetupDialog.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/CapturedStderr.h"

namespace masu {
namespace {

// Standard error without the offscreen platform's notes, which only the
// tests' platform prints.
QStringList ErrorLines(const QString& text) {
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("QStandardPaths:")) ||
               line.startsWith(QLatin1String("This plugin does not support"));
    });
    return lines;
}


TEST(NoSoundServer, AWholeGamePlaysOnSilently) {
    CapturedStderr captured;
    bool won = false;
    {
        qttest::RealWindow w;  // the real shell: its sound player tries every sound
        qttest::AnswerModal([](QWidget* modal) {
            auto* dialog = qobject_cast<ui::SetupDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            for (int i = 0; i < kMaxPlayers; ++i) QTest::mouseClick(dialog->comButton(i), Qt::LeftButton);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        QTest::keyClick(&w.window, Qt::Key_F2);
        ASSERT_TRUE(w.window.game().Playing());
        const Game& game = w.window.game();
        qttest::TickUntil(w.window, [&] { return !game.Playing(); }, 200'000);
        won = game.screen().messageLine.text.find("さんの優勝です!!") != std::string::npos;
    }
    const QStringList lines = ErrorLines(QString::fromStdString(captured.Text()));
    std::printf("standard error: %s\n", qPrintable(lines.join(u'|')));
    EXPECT_TRUE(won);
    EXPECT_LE(lines.size(), 1);
}

struct Run {
    int status;
    QString err;
};

QProcessEnvironment Environment(const QStringList& settings) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& setting : settings) env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return env;
}

TEST(NoJapaneseFont, TheWindowStillShowsItsTexts) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version=\"1.0\"?><fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                              "<cachedir>%1</cachedir></fontconfig>")
                   .arg(dir.filePath(QStringLiteral("cache")))
                   .toUtf8());
    file.close();
    const QProcessEnvironment env = Environment({"FONTCONFIG_FILE=" + config});

    QProcess list;
    list.setProcessEnvironment(env);
    list.start(QStringLiteral("fc-list"), {});
    list.waitForFinished(30000);
    const QString fonts = QString::fromUtf8(list.readAllStandardOutput());
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVu"))) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QStringLiteral("IPA"))) << fonts.toStdString();

    const QString picture = dir.filePath(QStringLiteral("game.png"));
    QProcess game;
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(MASU_SCREENSHOT), {picture, QStringLiteral("2")});
    ASSERT_TRUE(game.waitForFinished(60000));
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0) << game.readAllStandardError().toStdString();

    // The message line (dark grey) carries light text, and the panels ink.
    const QImage shot(picture);
    ASSERT_FALSE(shot.isNull());
    QRect message;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (QColor(shot.pixel(x, y)) == QColor(64, 64, 64)) message |= QRect(x, y, 1, 1);
    ASSERT_GT(message.width(), 300);
    int ink = 0;
    for (int y = message.top(); y <= message.bottom(); ++y)
        for (int x = message.left(); x <= message.right(); ++x) ink += qGray(shot.pixel(x, y)) > 160;
    EXPECT_GT(ink, 40);
}

TEST(TwoCopies, RunSideBySideAndLeaveNothingBehind) {
    QTemporaryDir home, runtime;
    const QProcessEnvironment env = Environment({
        "HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.filePath("config"),
        "XDG_DATA_HOME=" + home.filePath("data"), "XDG_CACHE_HOME=" + home.filePath("cache"),
        "XDG_STATE_HOME=" + home.filePath("state"), "XDG_RUNTIME_DIR=" + runtime.path(),
    });
    QProcess first, second;
    for (QProcess* game : {&first, &second}) {
        game->setProcessEnvironment(env);
        game->start(QStringLiteral(MASU_EXECUTABLE), {QStringLiteral("--seed"), QStringLiteral("1")});
        ASSERT_TRUE(game->waitForStarted(30000));
    }
    // Both keep running while the other does; neither waits for the other.
    EXPECT_FALSE(first.waitForFinished(1500));
    EXPECT_EQ(second.state(), QProcess::Running);
    for (QProcess* game : {&first, &second}) {
        game->terminate();  // what a desktop sends when the session ends
        EXPECT_TRUE(game->waitForFinished(30000));
        EXPECT_EQ(ErrorLines(QString::fromUtf8(game->readAllStandardError())), QStringList());
    }
    // No settings, caches or locks: the game keeps nothing between runs.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

}  // namespace
}  // namespace masu

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PULSE_SERVER", "unix:/nonexistent/masu-no-server");  // no sound server answers
    QApplication app(argc, argv);
    masu::ui::MapTypefaces();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
