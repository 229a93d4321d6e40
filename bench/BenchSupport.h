// What the window benchmarks and their baseline programs share: the moment
// the first frame reaches the screen, the share of a core used over a fixed
// time, and marking the stretches callgrind counts instructions of.
//
// Each program prints its figures as "name value" lines on standard output;
// bench/run reads them.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define MASU_BENCH_CALLGRIND 1
#endif

namespace masu::bench {

inline long long WallClockNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Where the memory is: with MASU_BENCH_SMAPS=FILE set, copies the program's
// mappings and their sizes (/proc/self/smaps) to FILE.
inline void SaveMappings() {
    const char* path = std::getenv("MASU_BENCH_SMAPS");
    if (path == nullptr) return;
    std::ifstream mappings("/proc/self/smaps");
    std::ofstream(path) << mappings.rdbuf();
}

// Prints "first_frame_ms N" after the first paint of `window` has been handed
// to the screen: milliseconds from MASU_BENCH_T0 (nanoseconds since the
// epoch, taken by the driver right before it started this program). Quits a
// moment later, so the peak memory includes the settled window.
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            seen_ = true;
            // Runs once the paint in progress is done and flushed.
            QTimer::singleShot(0, this, [] {
                const char* t0 = std::getenv("MASU_BENCH_T0");
                const long long start = t0 != nullptr ? std::atoll(t0) : 0;
                std::printf("first_frame_ms %.2f\n", static_cast<double>(WallClockNs() - start) / 1e6);
                std::fflush(stdout);
                QTimer::singleShot(300, qApp, [] {
                    SaveMappings();
                    QApplication::quit();
                });
            });
        }
        return false;
    }

private:
    QWidget* window_;
    bool seen_ = false;
};

inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop: `warmup` seconds unmeasured, then `seconds` over which
// it prints "cpu_share X", this process's CPU time over the wall time (1.0 is
// one core busy all the time). Returns the event loop's exit code.
inline int RunAndMeasureCpu(double warmup, double seconds) {
    struct Mark {
        double cpu = 0;
        std::chrono::steady_clock::time_point wall;
    };
    auto* mark = new Mark;
    QTimer::singleShot(static_cast<int>(warmup * 1000), Qt::PreciseTimer, qApp, [mark, seconds] {
        mark->cpu = CpuSeconds();
        mark->wall = std::chrono::steady_clock::now();
        QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, qApp, [mark] {
            const double cpu = CpuSeconds() - mark->cpu;
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - mark->wall).count();
            std::printf("cpu_share %.6f\nwall_s %.3f\n", cpu / wall, wall);
            std::fflush(stdout);
            delete mark;
            QApplication::quit();
        });
    });
    return QApplication::exec();
}

// Stretches counted by callgrind (run with --instr-atstart=no
// --collect-atstart=no): StartCounting() once the program is set up, then
// Count() around each stretch. Outside callgrind they do nothing.
inline void StartCounting() {
#ifdef MASU_BENCH_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
#endif
}

template <class Stretch>
void Count(Stretch stretch) {
#ifdef MASU_BENCH_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    stretch();
#ifdef MASU_BENCH_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
}

}  // namespace masu::bench
