// The simulation's command line tool run as a process of its own, with its
// standard output where a test wants it: read back, /dev/full, closed, or a
// pipe nobody reads. Standard error is always read back.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace masu::sim::test {

enum class Output { ReadBack, DevFull, Closed, NobodyReads };

struct Finished {
    int status = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;   // the signal that ended it, or 0
    std::string out;
    std::string err;
};

class Child {
public:
    // Starts `command` (the program first) with its standard output as asked.
    Child(const std::vector<std::string>& command, Output output) {
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        int outPipe[2] = {-1, -1};
        if ((output == Output::ReadBack || output == Output::NobodyReads) && pipe(outPipe) != 0) return;
        char errName[] = "/tmp/masu-child-err-XXXXXX";
        errFile_ = mkstemp(errName);
        unlink(errName);
        // Nobody reads: the reading end is gone before the program starts, so
        // even its first write finds the pipe closed.
        if (output == Output::NobodyReads) {
            close(outPipe[0]);
            outPipe[0] = -1;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(errFile_, STDERR_FILENO);
            if (output == Output::DevFull) {
                const int full = open("/dev/full", O_WRONLY);
                dup2(full, STDOUT_FILENO);
            } else if (output == Output::Closed) {
                close(STDOUT_FILENO);
            } else {
                dup2(outPipe[1], STDOUT_FILENO);
                if (outPipe[0] >= 0) close(outPipe[0]);
                close(outPipe[1]);
            }
            signal(SIGPIPE, SIG_DFL);  // as a shell starts it
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (outPipe[1] >= 0) close(outPipe[1]);
        outRead_ = outPipe[0];
    }
    // A child not waited for (a test that stopped early) is killed, so that
    // no run goes on behind the tests.
    ~Child() {
        if (outRead_ >= 0) close(outRead_);
        if (errFile_ >= 0) close(errFile_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }

    // True once the process catches `signal` with a handler of its own.
    bool Catches(int signal) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) == 0) {
                const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
                return (mask >> (signal - 1) & 1) != 0;
            }
        }
        return false;
    }

    // True once a thread besides the first has had a clock tick of processor
    // time: the games of a run, which start on such threads at once, are
    // under way.
    bool WorkerHasRun() const {
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
            if (task.path().filename() == std::to_string(pid_)) continue;
            std::ifstream in(task.path() / "stat");
            std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // After the name in parentheses: state, then utime and stime as
            // the 12th and 13th fields.
            std::istringstream fields(stat.substr(std::min(stat.size(), stat.rfind(')') + 1)));
            std::string field;
            long long utime = 0, stime = 0;
            for (int i = 0; i < 11 && fields >> field; ++i) {}
            if (fields >> utime >> stime && utime + stime > 0) return true;
        }
        return false;
    }

    // Waits until `ready` holds for the process, polling up to half a minute.
    template <typename Ready>
    bool WaitUntil(Ready ready) const {
        for (int tries = 0; tries < 30'000 && !ready(*this); ++tries) usleep(1'000);
        return ready(*this);
    }
    bool WaitUntilItCatches(int signal) const {
        return WaitUntil([signal](const Child& child) { return child.Catches(signal); });
    }

    Finished Wait() {
        Finished finished;
        if (outRead_ >= 0) {
            char buffer[4096];
            for (ssize_t n; (n = read(outRead_, buffer, sizeof buffer)) > 0;) finished.out.append(buffer, n);
            close(outRead_);
            outRead_ = -1;
        }
        int status = 0;
        const bool waited = pid_ > 0 && waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        if (!waited) return finished;
        if (WIFEXITED(status)) finished.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) finished.signal = WTERMSIG(status);
        lseek(errFile_, 0, SEEK_SET);
        char buffer[4096];
        for (ssize_t n; (n = read(errFile_, buffer, sizeof buffer)) > 0;) finished.err.append(buffer, n);
        close(errFile_);
        errFile_ = -1;
        return finished;
    }

private:
    pid_t pid_ = -1;
    int outRead_ = -1;
    int errFile_ = -1;
};

// The command line tool with `arguments`, run to its end.
inline Finished RunTool(const std::vector<std::string>& arguments, Output output = Output::ReadBack) {
    std::vector<std::string> command{MASU_SIM_CLI};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Child(command, output).Wait();
}

// A shell command line, for pipes into the tool; the tool is $SIM.
inline Finished RunShell(const std::string& line) {
    return Child({"/bin/sh", "-c", std::string("SIM='") + MASU_SIM_CLI + "'; " + line}, Output::ReadBack).Wait();
}

}  // namespace masu::sim::test
