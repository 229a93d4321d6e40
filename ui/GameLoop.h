// The window's game loop, the standard fixed-step one. Game time advances in
// whole ticks of the chosen interval and follows the clock without drift: the
// time each tick is due is counted on from the last one, never from when the
// loop happened to wake. The loop wakes at most once a display frame, runs
// the ticks that are due and then has the window painted once. While the
// game says the next tick would change nothing, no timer runs at all; the
// window restarts the loop after every player action.
//
// The loop keeps its own timer on Wayland too, rather than waking at the
// compositor's frame callbacks (QWindow::requestUpdate()): those come at
// every display frame whether a tick is due or not, 60 a second where the
// normal and slow speeds need 33 and 20, and a tick due between two frames
// would need a timer anyway. A hidden or minimised window gets no frame
// callbacks at all, and its game time must go on.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace masu::ui {

// Where the loop reads the time: a steady clock, in nanoseconds. Tests give
// the loop one they set by hand.
class LoopClock {
public:
    virtual ~LoopClock() = default;
    virtual std::int64_t Now() const = 0;
};

// The steady clock of the machine.
LoopClock& SteadyClock();

class GameLoop : public QObject {
    Q_OBJECT
public:
    struct Steps {
        std::function<bool()> idle;  // the next tick would change nothing
        std::function<void()> tick;  // one tick of the game
        std::function<void()> paint; // bring the window up to date, once a wake-up
    };

    // A catch-up after a stall (a suspended process, a busy machine) runs at
    // most this many ticks; the game time beyond them is let go.
    static constexpr int kMostTicksAWake = 10;

    explicit GameLoop(Steps steps, QObject* parent = nullptr);

    void SetClock(LoopClock& clock) { clock_ = &clock; }
    void SetInterval(int ms);
    int interval() const { return intervalMs_; }
    // The display's refresh period: no two wake-ups come closer than this.
    void SetFramePeriod(std::int64_t ns) { framePeriod_ = ns; }
    std::int64_t framePeriod() const { return framePeriod_; }

    // After a player action: starts the loop unless the game is idle or the
    // loop already runs. The first tick is due one interval from now.
    void Restart();
    // What a wake-up does: runs the ticks due, paints, asks for the next one.
    void Wake();
    // Ticks only by hand from now on (a closed window, or a caller that runs
    // every tick itself); Resume() lets the loop run again.
    void Hold();
    void Resume();

    bool running() const { return timer_.isActive(); }
    bool held() const { return held_; }
    // When the loop asks to be woken next, on its clock (while it runs).
    std::int64_t nextWake() const { return nextWake_; }
    // Counts since the loop was made, for tests and benchmarks.
    std::int64_t wakeUps() const { return wakeUps_; }
    std::int64_t ticksRun() const { return ticksRun_; }

Q_SIGNALS:
    void Woke();  // at the end of every wake-up, the next one asked for

private:
    void Schedule(std::int64_t now);

    Steps steps_;
    LoopClock* clock_;
    QTimer timer_;
    int intervalMs_ = 30;
    std::int64_t framePeriod_ = 1'000'000'000 / 60;
    std::int64_t due_ = 0;       // when the next tick is due
    std::int64_t lastWake_ = 0;  // when the loop last woke
    std::int64_t nextWake_ = 0;
    bool held_ = false;
    std::int64_t wakeUps_ = 0;
    std::int64_t ticksRun_ = 0;
};

}  // namespace masu::ui
