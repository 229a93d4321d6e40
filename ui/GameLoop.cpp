/*
 * Runs a game in fixed ticks from a single-shot timer that is set anew for each wake-up. Restart
 * sets the first due time, Wake runs the due ticks and paints, and Schedule arms the timer for the
 * next one unless the loop is held or idle.
 */
#include "ui/GameLoop.h"

#include <algorithm>
#include <chrono>

namespace masu::ui {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;

class Steady final : public LoopClock {
public:
    std::int64_t Now() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

LoopClock& SteadyClock() {
    static Steady clock;
    return clock;
}

GameLoop::GameLoop(Steps steps, QObject* parent)
    : QObject(parent), steps_(std::move(steps)), clock_(&SteadyClock()) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &GameLoop::Wake);
}

void GameLoop::SetInterval(int ms) { intervalMs_ = std::max(ms, 1); }

void GameLoop::Restart() {
    if (held_ || timer_.isActive() || steps_.idle()) return;
    const std::int64_t now = clock_->Now();
    due_ = now + intervalMs_ * kNsPerMs;
    // Puts the last wake-up a full frame back, so the frame limit cannot delay the first tick.
    lastWake_ = now - framePeriod_;
    Schedule(now);
}

void GameLoop::Wake() {
    timer_.stop();
    const std::int64_t now = clock_->Now();
    ++wakeUps_;
    lastWake_ = now;
    const std::int64_t interval = intervalMs_ * kNsPerMs;
    int ticks = 0;
    // With a 30 ms interval and a wake-up 70 ms after the due time, three ticks run and the next
    // is due 20 ms later.
    while (due_ <= now && ticks < kMostTicksAWake && !steps_.idle()) {
        steps_.tick();
        due_ += interval;
        ++ticks;
    }
    ticksRun_ += ticks;
    if (due_ <= now) due_ = now + interval;  // a stall: the catch-up ends here
    if (ticks > 0) steps_.paint();
    if (!held_ && !steps_.idle()) Schedule(now);
    Q_EMIT Woke();
}

void GameLoop::Hold() {
    held_ = true;
    timer_.stop();
}

void GameLoop::Resume() {
    held_ = false;
    Restart();
}

void GameLoop::Schedule(std::int64_t now) {
    nextWake_ = std::max(due_, lastWake_ + framePeriod_);
    // Whole milliseconds, rounded up: a wake-up never comes before its time.
    const std::int64_t wait = std::max<std::int64_t>(nextWake_ - now, 0);
    // A wait of 16.2 ms starts a 17 ms timer.
    timer_.start(static_cast<int>((wait + kNsPerMs - 1) / kNsPerMs));
}

}  // namespace masu::ui
