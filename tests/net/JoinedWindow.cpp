// A joined window for the whole-game test: the game's own window joined to
// a host, on the offscreen platform, which the test drives line by line on
// standard input:
//   press   clicks the die button (a disabled one takes no click)
//   screen  prints "SEQ SOUNDS BUTTON MESSAGE": the count of screens the
//           host has sent, the sounds played, whether the die button is
//           enabled, and the host's screen as this window mirrors it, as
//           the host's whole-screen message
// and on its own "lost NOTE" once the link ends.
//   masu_net_joined_window INVITATION SEAT
#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>

#include <unistd.h>

#include <iostream>
#include <string>

#include "net/Joined.h"
#include "net/Protocol.h"
#include "tests/support/ScriptedShell.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: masu_net_joined_window INVITATION SEAT\n";
        return 2;
    }
    const auto invitation = masu::net::ReadInvitation(QString::fromLocal8Bit(argv[1]));
    if (!invitation) return 2;
    masu::ScriptedShell shell;  // records the sounds and message boxes
    masu::SeededRandom random(0);
    masu::net::Joined joined(shell, masu::OwnTexts());
    masu::ui::MainWindow window(joined, random, shell, shell);
    QObject::connect(&joined, &masu::net::Joined::Lost,
                     [](const QString& note) { std::cout << "lost " << note.toStdString() << std::endl; });
    window.show();
    joined.Open(*invitation, std::stoi(argv[2]));

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) return QApplication::quit();
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string command = pending.substr(0, end);
            if (command == "press") {
                QTest::mouseClick(window.dieButton(), Qt::LeftButton);
                std::cout << "pressed" << std::endl;
            } else if (command == "screen") {
                std::cout << joined.seq() << ' ' << shell.sounds.size() << ' ' << window.dieButton()->isEnabled() << ' '
                          << masu::net::ScreenMessage(joined.seq(), joined.hostScreen(), joined.player(), {}).toStdString()
                          << std::endl;
            }
        }
    });
    return QApplication::exec();
}
