// The simulation under a limit on address space (ulimit -v, as on many
// shared servers): its threads must not run out of room for their heaps,
// or every allocation becomes a failed reservation and a map of its own.
// Counted, not timed: the run is traced and its failed maps are counted.
#include "sim/Simulation.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace masu::sim::test {
namespace {

struct TracedRun {
    bool traced = false;  // false where this system lets no process be traced
    int status = -1;      // the exit status, or -1 when a signal ended it
    long failedMaps = 0;  // mmap calls of any thread that failed for want of room
};

// Runs `command` with `addressSpace` bytes of address space and 8 MB stacks,
// its output thrown away, and counts the maps that failed for lack of room.
TracedRun RunUnderLimit(const std::vector<std::string>& command, rlim_t addressSpace) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    TracedRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const rlimit stack{8 << 20, 8 << 20};
        const rlimit space{addressSpace, addressSpace};
        if (setrlimit(RLIMIT_STACK, &stack) != 0 || setrlimit(RLIMIT_AS, &space) != 0) _exit(126);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
        raise(SIGSTOP);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
    if (!WIFSTOPPED(status)) return run;  // not traced: ended at once
    run.traced = ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                        PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL) == 0;
    if (!run.traced) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return run;
    }
    std::map<pid_t, long long> callOf;  // each thread's system call under way
    ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    for (pid_t thread; (thread = waitpid(-1, &status, __WALL)) > 0;) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (thread == pid) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            continue;
        }
        if (!WIFSTOPPED(status)) continue;
        int pass = 0;  // the signal to hand on
        const int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            if (ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) > 0) {
                if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                    callOf[thread] = static_cast<long long>(info.entry.nr);
                } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && callOf[thread] == SYS_mmap &&
                           info.exit.is_error && info.exit.rval == -ENOMEM) {
                    ++run.failedMaps;
                }
            }
        } else if (stop != SIGTRAP && stop != SIGSTOP) {
            pass = stop;  // the tracer's own stops (exec, new threads) are not the program's
        }
        ptrace(PTRACE_SYSCALL, thread, nullptr, pass);
    }
    return run;
}

TEST(AddressLimit, ThreadsOfARunFindRoomForTheirHeaps) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#else
    // 200 MB leave room for the program, four stacks and hardly one more
    // heap; with a heap for each of four threads, three would find none.
    struct Case {
        const char* jobs;
        rlim_t megabytes;
    };
    for (const Case& c : {Case{"4", 200}, Case{"4", 300}, Case{"2", 200}}) {
        SCOPED_TRACE(std::string("--jobs ") + c.jobs + " in " + std::to_string(c.megabytes) + " MB");
        const TracedRun run =
            RunUnderLimit({MASU_SIM_CLI, "--simulate", "400", "--seed", "5", "--jobs", c.jobs, "--json"},
                          c.megabytes << 20);
        if (!run.traced) GTEST_SKIP() << "processes cannot be traced here";
        EXPECT_EQ(run.status, 0);
        // A heap that does not fit at its first, aligned try may still fit
        // at its second: one failure per thread at most.
        EXPECT_LE(run.failedMaps, 4);
    }
#endif
}

TEST(AddressLimit, HeapsAreThoseThatFitBesideTheStacks) {
    constexpr std::uint64_t MB = 1 << 20;
    struct Case {
        std::uint64_t limit, used;
        int threads;
        int heaps;
    };
    const Case cases[] = {
        {300 * MB, 150 * MB, 4, 1},          // no room beside the program: the main heap only
        {300 * MB, 400 * MB, 4, 1},          // already over the limit
        {1024 * MB, 100 * MB, 4, 4},         // the main one and (1024 - 100 - 32) / 256 = 3 more
        {64 * 1024 * MB, 100 * MB, 15, 16},  // room for one per thread
        {UINT64_MAX, 0, 1024, 1025},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeapsThatFit(c.limit, c.used, c.threads, 8 * MB), c.heaps) << c.limit / MB << " MB, " << c.threads;
    }
}

}  // namespace
}  // namespace masu::sim::test
