// The game's executable: reads the command line, makes sure there is a
// desktop to show the window on, and wires the main window to the shell.
#include <QApplication>
#include <QCoreApplication>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/GameOptions.h"
#include "cli/QtOptions.h"
#include "text/Utf8.h"
#include "engine/Ports.h"
#include "engine/Version.h"
#include "locale/PlayerTexts.h"
#include "net/Hosting.h"
#include "net/Joined.h"
#include "sim/DrawsFile.h"
#include "sim/Output.h"
#include "sim/Simulation.h"
#include "sim/SimulationCommand.h"
#include "ui/Desktop.h"
#include "ui/Look.h"
#include "ui/QtDialogs.h"
#include "ui/QtTranslations.h"
#include "ui/SoundPlayer.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
    // Simulated games need no window.
    if (masu::sim::IsSimulationCommand(argc, argv)) {
        return masu::sim::RunSimulationCommand(argc, argv, std::cout, std::cerr);
    }
    const masu::cli::ParsedOptions parsed = masu::cli::ParseGameOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << "masumeguri: " << parsed.error << "\n";
        return 2;
    }
    // The player's language, from the locale, for --help and the window.
    const std::unique_ptr<masu::Texts> texts = masu::locale::WindowTexts(std::cerr);
    if (parsed.options.help) return masu::sim::WriteWhole(std::cout, std::cerr, masu::cli::GameUsageText(*texts));
    if (parsed.options.version) {
        return masu::sim::WriteWhole(std::cout, std::cerr, std::string("masumeguri ") + masu::kVersion + "\n");
    }
    std::optional<masu::net::Invitation> invitation;
    if (parsed.options.join) {
        invitation = masu::net::ReadInvitation(QString::fromStdString(*parsed.options.join));
        if (!invitation) {
            std::cerr << "masumeguri: --join needs an invitation ws://HOST:PORT/CODE, not '"
                      << masu::text::Shown(*parsed.options.join) << "'\n";
            return 2;
        }
    }
    const std::uint64_t seed = parsed.options.seed.value_or(masu::sim::ClockSeed());
    std::unique_ptr<masu::RandomSource> random = std::make_unique<masu::SeededRandom>(seed);
    if (parsed.options.drawsPath) {
        masu::sim::DrawsFile draws = masu::sim::ReadDrawsFile(*parsed.options.drawsPath);
        if (!draws.error.empty()) {
            std::cerr << "masumeguri: " << draws.error << "\n";
            return 2;
        }
        random = std::make_unique<masu::sim::RecordedDraws>(*parsed.options.drawsPath, std::move(draws.draws), seed);
    }
    // A hosted game needs no window and no display.
    if (parsed.options.host) {
        const masu::cli::GameOptions& o = parsed.options;
        masu::net::HostSetup setup;
        const std::vector<bool> players = o.players.value_or(std::vector<bool>{false, false});
        setup.players = static_cast<int>(players.size());
        for (std::size_t seat = 0; seat < players.size(); ++seat) setup.com[seat] = players[seat];
        setup.squares = o.track.value_or(setup.squares);
        setup.difficulty = o.difficulty.value_or(setup.difficulty);
        setup.speed = static_cast<masu::SpeedMenu>(o.pace.value_or(masu::Index(setup.speed)));
        int coreArgc = 1;
        char* coreArgv[] = {argv[0], nullptr};
        QCoreApplication core(coreArgc, coreArgv);
        return masu::net::ServeRoom(setup, *random, *texts, o.listen.value_or(""), o.port.value_or(0), std::cout,
                                    std::cerr, o.rooms.value_or(1));
    }
    // Qt's -platform and -display win over the environment, in the check
    // for a desktop as in Qt.
    const std::vector<std::string>& qtArguments = parsed.options.qtArguments;
    if (const auto platform = masu::cli::QtValue(qtArguments, "-platform"))
        qputenv("QT_QPA_PLATFORM", platform->c_str());
    if (const auto display = masu::cli::QtValue(qtArguments, "-display")) qputenv("DISPLAY", display->c_str());
    if (const std::string problem = masu::ui::DisplayProblem(); !problem.empty()) {
        std::cerr << "masumeguri: the game needs a graphical desktop, but none was found ("
                  << problem << ")\n";
        return 1;
    }
    masu::ui::InstallPlayersMessages();

    // On X the board's few small rectangles a frame go over the connection:
    // through shared memory each repaint ends in an event from the X server,
    // which wakes Qt's event thread and then the window, twice the wake-ups
    // of a game for the same CPU (bench/run: 124 against 55 a second).
    if (masu::ui::DisplayIsX() && !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");

    // Under GNOME's theme Qt starts GTK, and GTK would start its own
    // accessibility bridge: a second application of this process on the
    // bus, with no windows, listed before Qt's, whose events were seen to
    // deadlock libatspi 2.46 in a reader of the bus. The game draws nothing
    // with GTK, so a screen reader loses nothing; the theme stays.
    if (!qEnvironmentVariableIsSet("NO_AT_BRIDGE")) qputenv("NO_AT_BRIDGE", "1");

    // Qt gets the program's name and its own options; both stay for as long
    // as the application, as Qt wants.
    std::vector<std::string> qtWords{argc > 0 ? argv[0] : "masumeguri"};
    qtWords.insert(qtWords.end(), qtArguments.begin(), qtArguments.end());
    std::vector<char*> qtArgv;
    for (std::string& word : qtWords) qtArgv.push_back(word.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtWords.size());
    QApplication app(qtArgc, qtArgv.data());
    masu::ui::TranslateQt(masu::locale::WindowLanguage());  // Qt's own texts in the game's language
    masu::ui::EndDisplayCheck();
    QApplication::setApplicationName(QStringLiteral("masumeguri"));
    QApplication::setApplicationVersion(QString::fromLatin1(masu::kVersion));
    // Lets Wayland desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.masumeguri.Masumeguri"));
    masu::ui::MapTypefaces(*texts);
    masu::ui::UseMenuFont(*texts);
    if (const QIcon icon = masu::ui::GameIcon(); !icon.isNull()) QApplication::setWindowIcon(icon);

    masu::ui::QtDialogs dialogs(*texts);
    masu::ui::SoundPlayer sound;
    // A joined window shows the host's game; its own stays idle.
    std::unique_ptr<masu::net::Joined> joined;
    std::unique_ptr<masu::ui::MainWindow> window;
    if (invitation) {
        joined = std::make_unique<masu::net::Joined>(sound, *texts);
        if (parsed.options.logPath) {
            if (const std::string error = joined->LogTo(QString::fromStdString(*parsed.options.logPath));
                !error.empty()) {
                std::cerr << "masumeguri: " << masu::text::Shown(error) << "\n";
                return 2;
            }
        }
        window = std::make_unique<masu::ui::MainWindow>(*joined, *random, dialogs, sound, *texts);
        joined->Open(*invitation, parsed.options.player);
    } else {
        window = std::make_unique<masu::ui::MainWindow>(*random, dialogs, sound, *texts);
    }
    dialogs.SetMainWindow(window.get());
    window->OfferNetworkPlay(dialogs);
    if (parsed.options.logPath) window->LogNetworkGames(QString::fromStdString(*parsed.options.logPath));
    window->show();
    return QApplication::exec();
}
