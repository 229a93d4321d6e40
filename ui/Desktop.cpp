#include "ui/Desktop.h"

#include <QDir>
#include <QLibraryInfo>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "cli/Text.h"

#ifdef MASU_HAVE_XCB
#include <xcb/xcb.h>
#endif
#ifdef MASU_HAVE_GLIB
#include <glib.h>

#include <cstring>
#endif

namespace masu::ui {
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

#ifdef MASU_HAVE_XCB
// The check's connection to a display that works, held until Qt has its
// own: an X server with no other client resets when its last one leaves,
// and Qt connecting in the middle of that reset would fail.
xcb_connection_t* heldDisplay = nullptr;
#endif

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
        problem = "the display " + cli::Shown(display) + " has no such screen";
    else if (error != 0)
        problem = "the display " + cli::Shown(display) + " cannot be opened";
    if (problem.empty() && heldDisplay == nullptr)
        heldDisplay = connection;
    else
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
    return answered ? "" : "no Wayland compositor answers at " + cli::Shown(path);
}

std::string foundPlatform;  // the first of QtPlatforms() that works

}  // namespace

std::string DisplayProblem() {
    std::string problems;
    for (const std::string& platform : QtPlatforms()) {
        std::string problem;
        if (platform == "xcb") problem = XProblem();
        else if (platform.rfind("wayland", 0) == 0) problem = WaylandProblem();
        if (problem.empty()) {  // also offscreen, vnc, ...: nothing to check
            foundPlatform = platform;
            return {};
        }
        problems += (problems.empty() ? "" : "; ") + problem;
    }
    return problems;
}

bool DisplayIsX() { return foundPlatform == "xcb"; }

void EndDisplayCheck() {
#ifdef MASU_HAVE_XCB
    if (heldDisplay != nullptr) xcb_disconnect(heldDisplay);
    heldDisplay = nullptr;
#endif
}

namespace {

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

#ifdef MASU_HAVE_GLIB
// On a GNOME desktop Qt draws its widgets with GTK's theme and starts GTK
// for it. Starting, GTK asks the compositor's default seat for its keyboard;
// a Wayland compositor with no seat (a headless one, a kiosk with no
// keyboard) has none, and GTK says so in one critical line. Nothing is
// wrong with the theme and nothing is for the player to do: that line is
// dropped, every other message of GDK is told as GLib tells it.
void GdkMessages(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (std::strstr(message, "gdk_seat_get_keyboard") != nullptr && std::strstr(message, "GDK_IS_SEAT") != nullptr)
        return;
    g_log_default_handler(domain, level, message, nullptr);
}
#endif

}  // namespace

void InstallPlayersMessages() {
    qtHandler = qInstallMessageHandler(PlayersMessages);
#ifdef MASU_HAVE_GLIB
    g_log_set_handler("Gdk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      GdkMessages, nullptr);
#endif
}

}  // namespace masu::ui

