// A figure of play between machines, printed, never checked (no test fails
// on a time): from a joined player's press on the die button to the paint
// of its result, in the joined window and in the window that hosts, both in
// this process, on loopback. The target is that the joined window paints
// within one display frame (16.7 ms) of the host's own paint.
//   masu_net_paint_figures (on any display, or QT_QPA_PLATFORM=offscreen)
#include "net/HostedHere.h"
#include "tests/net/Until.h"
#include "tests/support/ScriptedShell.h"
#include "ui/MainWindow.h"
#include "ui/NetworkDialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace masu;
using namespace masu::net;
using Clock = std::chrono::steady_clock;

// An application that tells when a widget of a window has painted.
class PaintClock final : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void(QWidget*)> painted;
    bool notify(QObject* receiver, QEvent* event) override {
        const bool handled = QApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint && painted)
            if (auto* widget = qobject_cast<QWidget*>(receiver)) painted(widget->window());
        return handled;
    }
};

// The hosting window's network dialogs, answered at once.
struct HostAtOnce final : ui::NetworkDialogs {
    ui::HostChoice host;
    QString shown;
    std::optional<ui::HostChoice> RunHostDialog(const SetupForm&) override { return host; }
    void ShowInvitation(const QString& invitation) override { shown = invitation; }
    std::optional<QString> RunJoinDialog() override { return std::nullopt; }
};

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.2f ms, 90th percentile %.2f ms, most %.2f ms (%zu presses)\n", what, ms[ms.size() / 2],
                ms[ms.size() * 9 / 10], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    PaintClock app(argc, argv);
    SeededRandom random(3);
    ScriptedShell shell;
    HostAtOnce network;
    SetupForm form = SetupForm::Defaults();
    form.playerCount = "2";
    network.host = ui::HostChoice{form, {true, false, false, false}, false};
    ui::MainWindow host(random, shell, shell);
    host.OfferNetworkPlay(network);
    host.show();
    host.hostAction()->trigger();
    auto* hosted = dynamic_cast<HostedHere*>(host.mirror());
    if (hosted == nullptr) return std::puts("the window did not host"), 1;
    hosted->server().TickByHand();

    QUrl url(network.shown);
    url.setHost(QStringLiteral("127.0.0.1"));
    Joined joined(shell, OwnTexts());
    ui::MainWindow there(joined, random, shell, shell);
    there.show();
    joined.Open(*ReadInvitation(url.toString()), 1);
    const Room& room = hosted->room();
    if (!Until([&] { return room.game().Playing(); })) return std::puts("the game did not start"), 1;

    std::vector<double> hostPaint, joinedPaint, between;
    std::int64_t awaited = -1;  // the host's screen a paint must show
    Clock::time_point pressed, paintedHere, paintedThere;
    app.painted = [&](QWidget* window) {
        if (awaited < 0) return;
        if (window == &host && hosted->seq() >= awaited && paintedHere == Clock::time_point{}) paintedHere = Clock::now();
        if (window == &there && joined.seq() >= awaited && paintedThere == Clock::time_point{}) paintedThere = Clock::now();
    };
    {
        for (int step = 0; step < 200'000 && !room.Over(); ++step) {
            if (!Until([&] { return joined.seq() == room.seq() && hosted->seq() == room.seq(); })) return 1;
            QCoreApplication::processEvents();  // every paint of what came before
            const bool waits = room.game().screen().dieButton.enabled;
            if (!waits) {
                hosted->server().RunTick();
            } else if (room.Player() == 0) {
                host.dieButton()->click();
            } else {
                awaited = room.seq() + 1;
                paintedHere = paintedThere = {};
                pressed = Clock::now();
                there.dieButton()->click();
                if (!Until([&] { return paintedHere != Clock::time_point{} && paintedThere != Clock::time_point{}; }))
                    return std::puts("a window never painted the answer"), 1;
                awaited = -1;
                hostPaint.push_back(Millis(paintedHere - pressed));
                joinedPaint.push_back(Millis(paintedThere - pressed));
                between.push_back(Millis(paintedThere - paintedHere));
            }
        }
    }
    Print("joined press to the hosting window's paint", hostPaint);
    Print("joined press to the joined window's paint", joinedPaint);
    Print("joined window's paint after the host's", between);
    return 0;
}
