// The game's executable: reads the command line, makes sure there is a
// desktop to show the window on, and wires the main window to the shell.
#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "cli/Text.h"
#include "engine/Ports.h"
#include "sim/DrawsFile.h"
#include "sim/SimulationCommand.h"
#include "shell/Look.h"
#include "shell/QtShell.h"
#include "view/qt/MainWindow.h"

#include <QDir>
#include <QLibraryInfo>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

#ifdef MASU_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Whether Qt's Wayland platform plugin is installed where Qt looks for it.
bool QtHasWayland() {
    QStringList dirs{QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    for (const QString& dir : qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        dirs << dir;
    for (const QString& dir : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        dirs << dir + QStringLiteral("/platforms");
    return std::any_of(dirs.begin(), dirs.end(), [](const QString& dir) {
        return !QDir(dir).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
    });
}

// The platforms Qt will try, in order, as Qt 6 on Linux picks them: those
// named in QT_QPA_PLATFORM, else Wayland first where a Wayland display or
// session is announced, then X.
std::vector<std::string> QtPlatforms() {
    std::string list = Env("QT_QPA_PLATFORM");
    const bool wayland = !Env("WAYLAND_DISPLAY").empty() || Env("XDG_SESSION_TYPE") == "wayland";
    if (list.empty()) list = wayland ? "wayland;xcb" : "xcb";
    std::vector<std::string> platforms;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(';', at), list.size());
        const std::string entry = list.substr(at, end - at);
        platforms.push_back(entry.substr(0, entry.find(':')));  // without the platform's options
        at = end + 1;
    }
    return platforms;
}

// Why the X display cannot be used, or empty when it can.
std::string XProblem() {
    const std::string display = Env("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
#ifdef MASU_HAVE_XCB
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    std::string problem;
    const int error = xcb_connection_has_error(connection);
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN ||
        (error == 0 && (screen < 0 || screen >= xcb_setup_roots_length(xcb_get_setup(connection)))))
        problem = "the display " + masu::cli::Shown(display) + " has no such screen";
    else if (error != 0)
        problem = "the display " + masu::cli::Shown(display) + " cannot be opened";
    xcb_disconnect(connection);
    return problem;
#else
    return {};
#endif
}

// Why no Wayland compositor can be used, or empty when one answers. The
// socket is found as libwayland finds it.
std::string WaylandProblem() {
    if (!Env("WAYLAND_SOCKET").empty()) return {};  // handed over by the compositor
    if (!QtHasWayland()) return "Qt's Wayland platform, Debian package qt6-wayland, is not installed";
    std::string path = Env("WAYLAND_DISPLAY");
    if (path.empty()) path = "wayland-0";
    if (path.front() != '/') {
        if (Env("XDG_RUNTIME_DIR").empty()) return "XDG_RUNTIME_DIR is not set";
        path = Env("XDG_RUNTIME_DIR") + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return "the Wayland socket's path is too long";
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answered = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    return answered ? "" : "no Wayland compositor answers at " + masu::cli::Shown(path);
}

// Why no window can be opened, or empty when a desktop is there: the first
// platform Qt tries that works is enough. Checked before Qt starts, which
// would otherwise abort.
std::string DisplayProblem() {
    std::string problems;
    for (const std::string& platform : QtPlatforms()) {
        std::string problem;
        if (platform == "xcb") problem = XProblem();
        else if (platform.rfind("wayland", 0) == 0) problem = WaylandProblem();
        if (problem.empty()) return {};  // also offscreen, vnc, ...: nothing to check
        problems += (problems.empty() ? "" : "; ") + problem;
    }
    return problems;
}

QtMessageHandler qtHandler = nullptr;

// Qt's own words when the X server or the Wayland compositor goes away, just
// before it ends the program with status 1.
bool DisplayLost(const QString& message) {
    return message.startsWith(QLatin1String("The X11 connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection broke"));
}

// A lost display is told in the game's words, once. In a release build Qt's
// debug notes and warnings, which mean nothing to a player, are dropped;
// real errors still reach the terminal.
void PlayersMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (DisplayLost(message)) {
        static bool told = false;
        if (!told) std::cerr << "masumeguri: the connection to the desktop was lost, the game ends" << std::endl;
        told = true;
        return;
    }
#ifdef NDEBUG
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
#endif
    qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    // Simulated games need no window.
    if (masu::sim::IsSimulationCommand(argc, argv)) {
        return masu::sim::RunSimulationCommand(argc, argv, std::cout, std::cerr);
    }
    const masu::app::ParsedOptions parsed = masu::app::ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << "masumeguri: " << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << masu::app::UsageText();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << masu::app::kVersionText << "\n";
        return 0;
    }
    const std::uint64_t seed = parsed.options.seed.value_or(masu::SeededRandom::SeedFromClock());
    std::unique_ptr<masu::RandomSource> random = std::make_unique<masu::SeededRandom>(seed);
    if (parsed.options.drawsPath) {
        masu::DrawsFile draws = masu::ReadDrawsFile(*parsed.options.drawsPath);
        if (!draws.error.empty()) {
            std::cerr << "masumeguri: " << draws.error << "\n";
            return 2;
        }
        random = std::make_unique<masu::RecordedDraws>(*parsed.options.drawsPath, std::move(draws.draws), seed);
    }
    if (const std::string problem = DisplayProblem(); !problem.empty()) {
        std::cerr << "masumeguri: the game needs a graphical desktop, but none was found ("
                  << problem << ")\n";
        return 1;
    }
    qtHandler = qInstallMessageHandler(PlayersMessages);

    // The board repaints a few small rectangles on every tick. Sent over the
    // X connection they cost less than through shared memory, where Qt waits
    // for the X server before each repaint of what it just showed.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");

    int qtArgc = 1;  // every argument is the game's own
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("masumeguri"));
    QApplication::setApplicationVersion(QStringLiteral("3.1"));
    // Lets Wayland desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.masumeguri.Masumeguri"));
    masu::look::MapTypefaces();
    if (const QIcon icon = masu::look::GameIcon(); !icon.isNull()) QApplication::setWindowIcon(icon);

    masu::QtShell shell;
    masu::MainWindow window(*random, shell);
    shell.SetMainWindow(&window);
    window.show();
    return QApplication::exec();
}
