#include "ui/Desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "text/Utf8.h"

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

// The folders Qt looks in for its platform plugins, as Qt does: the one
// QT_QPA_PLATFORM_PLUGIN_PATH names, then "platforms" in each folder of
// QT_PLUGIN_PATH, of Qt's own plugins and of the program's own folder.
QStringList PlatformPluginDirs() {
    QStringList dirs = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    QStringList roots = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    roots << QLibraryInfo::path(QLibraryInfo::PluginsPath)
          << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    for (const QString& root : roots) dirs << root + QStringLiteral("/platforms");
    return dirs;
}

// The names of the platforms whose plugins Qt finds, in lower case: the
// keys each plugin states in its metadata (the Wayland plugin's file,
// libqwayland-generic.so, is the platform "wayland"). Read from the files,
// none is loaded.
const QStringList& QtPlatformNames() {
    static const QStringList names = [] {
        QStringList found;
        for (const QString& dir : PlatformPluginDirs()) {
            const QDir folder(dir);
            for (const QString& file : folder.entryList({QStringLiteral("*.so")}, QDir::Files)) {
                const QJsonObject data = QPluginLoader(folder.filePath(file)).metaData();
                if (!data.value(QLatin1String("IID")).toString().startsWith(
                        QLatin1String("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface")))
                    continue;
                for (const QJsonValue key : data.value(QLatin1String("MetaData"))[QLatin1String("Keys")].toArray())
                    found << key.toString().toLower();
            }
        }
        return found;
    }();
    return names;
}

// The platforms Qt will try, in order, as Qt 6 on Linux picks them: those
// named in `list` (empty entries skipped, names in lower case, without
// their options), else Wayland first where a Wayland display or session is
// announced, then X.
std::vector<std::string> QtPlatforms(std::string list) {
    const bool wayland = !Env("WAYLAND_DISPLAY").empty() || Env("XDG_SESSION_TYPE") == "wayland";
    if (list.empty()) list = wayland ? "wayland;xcb" : "xcb";
    std::vector<std::string> platforms;
    for (const QString& entry : QString::fromStdString(list).split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u':', Qt::SkipEmptyParts);
        if (!parts.isEmpty()) platforms.push_back(parts.front().toLower().toStdString());
    }
    return platforms;
}

std::string Seconds(std::chrono::milliseconds time) {
    const auto ms = time.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

#ifdef MASU_HAVE_XCB
// The check's connection to a display that works, held until Qt has its
// own: an X server with no other client resets when its last one leaves,
// and Qt connecting in the middle of that reset would fail.
xcb_connection_t* heldDisplay = nullptr;

// An X connection being made on a thread of its own, so that the check can
// give up on a server that takes the connection and never answers (a
// stopped one): xcb_connect waits for the server's reply without a limit.
// A connection that comes after the check gave up is closed at once.
struct XConnecting {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool givenUp = false;
    xcb_connection_t* connection = nullptr;
    int screen = 0;
};

// The connection to the X display, or nullptr when it did not come within
// `within`.
xcb_connection_t* ConnectX(int& screen, std::chrono::milliseconds within) {
    const auto connecting = std::make_shared<XConnecting>();
    std::thread([connecting] {
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screen);
        const std::lock_guard lock(connecting->mutex);
        if (connecting->givenUp) return xcb_disconnect(connection);
        connecting->connection = connection;
        connecting->screen = screen;
        connecting->finished = true;
        connecting->done.notify_one();
    }).detach();
    std::unique_lock lock(connecting->mutex);
    if (!connecting->done.wait_for(lock, within, [&] { return connecting->finished; })) {
        connecting->givenUp = true;
        return nullptr;
    }
    screen = connecting->screen;
    return connecting->connection;
}
#endif

// Why the X display cannot be used, or empty when it can.
std::string XProblem(std::chrono::milliseconds answersWithin) {
    const std::string display = Env("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
#ifdef MASU_HAVE_XCB
    int screen = 0;
    xcb_connection_t* connection = ConnectX(screen, answersWithin);
    if (connection == nullptr)
        return "the display " + text::Shown(display) + " does not answer within " + Seconds(answersWithin);
    std::string problem;
    const int error = xcb_connection_has_error(connection);
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN ||
        (error == 0 && (screen < 0 || screen >= xcb_setup_roots_length(xcb_get_setup(connection)))))
        problem = "the display " + text::Shown(display) + " has no such screen";
    else if (error != 0)
        problem = "the display " + text::Shown(display) + " cannot be opened";
    if (problem.empty() && heldDisplay == nullptr)
        heldDisplay = connection;
    else
        xcb_disconnect(connection);
    return problem;
#else
    (void)answersWithin;
    return {};
#endif
}

// Whether the Wayland compositor on the connected socket `fd` answers a
// round trip within `within`: a wl_display.sync request (object 1, opcode
// 0, a new callback object 2), to which a compositor replies at once.
bool WaylandAnswers(int fd, std::chrono::milliseconds within) {
    const std::uint32_t sync[] = {1, (12u << 16) | 0u, 2};
    if (send(fd, sync, sizeof sync, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof sync)) return false;
    pollfd wait{fd, POLLIN, 0};
    int ready = 0;
    do ready = poll(&wait, 1, static_cast<int>(within.count()));
    while (ready < 0 && errno == EINTR);
    char reply[32];
    return ready > 0 && recv(fd, reply, sizeof reply, MSG_DONTWAIT) > 0;
}

// Why no Wayland compositor can be used, or empty when one answers. The
// socket is found as libwayland finds it.
std::string WaylandProblem(std::chrono::milliseconds answersWithin) {
    if (!Env("WAYLAND_SOCKET").empty()) return {};  // handed over by the compositor
    if (!QtPlatformNames().contains(QStringLiteral("wayland")))
        return "Qt's Wayland platform, Debian package qt6-wayland, is not installed";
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
    const bool connected = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const bool answered = connected && WaylandAnswers(fd, answersWithin);
    if (fd >= 0) close(fd);
    if (!connected) return "no Wayland compositor answers at " + text::Shown(path);
    if (!answered)
        return "the Wayland compositor at " + text::Shown(path) + " does not answer within " + Seconds(answersWithin);
    return {};
}

std::string foundPlatform;  // the first of QtPlatforms() that works

}  // namespace

std::string DisplayProblem(const std::string& platformList, std::chrono::milliseconds answersWithin) {
    const std::vector<std::string> platforms = QtPlatforms(platformList);
    if (platforms.empty()) return "the platform list " + text::Shown(platformList) + " names no platform";
    std::string problems;
    for (const std::string& platform : platforms) {
        std::string problem;
        if (platform.rfind("wayland", 0) == 0) problem = WaylandProblem(answersWithin);
        if (problem.empty() && !QtPlatformNames().contains(QString::fromStdString(platform)))
            problem = "Qt has no platform named " + text::Shown(platform);
        else if (problem.empty() && platform == "xcb")
            problem = XProblem(answersWithin);
        if (problem.empty()) {  // also offscreen, vnc, ...: nothing more to check
            foundPlatform = platform;
            return {};
        }
        problems += (problems.empty() ? "" : "; ") + problem;
    }
    return problems;
}

std::string DisplayProblem() { return DisplayProblem(Env("QT_QPA_PLATFORM")); }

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

