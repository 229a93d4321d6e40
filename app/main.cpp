// The game's executable: reads the command line, makes sure there is a
// desktop to show the window on, and wires the main window to the shell.
#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/Ports.h"
#include "sim/DrawsFile.h"
#include "sim/SimulationCommand.h"
#include "shell/Look.h"
#include "shell/QtShell.h"
#include "view/qt/MainWindow.h"

#ifdef MASU_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Why no window can be opened, or empty when a desktop is there. Checked
// before Qt starts, which would otherwise abort with a message about its
// platform plugins.
std::string DisplayProblem() {
    const std::string platform = Env("QT_QPA_PLATFORM");
    const std::string first = platform.substr(0, platform.find_first_of(";:"));
    const bool wayland = first.rfind("wayland", 0) == 0;
    if (!platform.empty() && first != "xcb" && !wayland) return {};  // offscreen, vnc, ...
    if (wayland || (platform.empty() && !Env("WAYLAND_DISPLAY").empty()))
        return Env("WAYLAND_DISPLAY").empty() ? "WAYLAND_DISPLAY is not set" : "";
    const std::string display = Env("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
#ifdef MASU_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed) return "the display " + display + " cannot be opened";
#endif
    return {};
}

// The draws of a recorded game, then fresh ones. The first draw the record
// cannot give fails, which stops the game it belongs to; a game started
// after that plays on the fresh draws.
class RecordedDraws final : public masu::RandomSource {
public:
    RecordedDraws(std::string path, std::vector<double> draws, std::uint64_t seed)
        : path_(std::move(path)), draws_(std::move(draws)), fresh_(seed) {}

    double Next() override {
        if (next_ < draws_.size()) return draws_[next_++];
        if (!spent_) {
            spent_ = true;
            throw masu::DrawsExhausted("the draws file '" + path_ + "' ran out after all its " +
                                       std::to_string(draws_.size()) + " draws");
        }
        return fresh_.Next();
    }

private:
    std::string path_;
    std::vector<double> draws_;
    std::size_t next_ = 0;
    bool spent_ = false;
    masu::SeededRandom fresh_;
};

#ifdef NDEBUG
QtMessageHandler qtHandler = nullptr;

// Qt's debug notes and warnings mean nothing to a player; real errors still
// reach the terminal.
void DropQtWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
    qtHandler(type, context, message);
}
#endif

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
        random = std::make_unique<RecordedDraws>(*parsed.options.drawsPath, std::move(draws.draws), seed);
    }
    if (const std::string problem = DisplayProblem(); !problem.empty()) {
        std::cerr << "masumeguri: the game needs a graphical desktop, but none was found ("
                  << problem << ")\n";
        return 1;
    }
#ifdef NDEBUG
    qtHandler = qInstallMessageHandler(DropQtWarnings);
#endif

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
