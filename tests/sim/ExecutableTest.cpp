// The simulation as a program of its own: exit status and what goes to
// standard output and standard error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace masu::sim::test {
namespace {

struct Finished {
    int status = -1;
    std::string out;
};

// Runs the command line tool with `arguments`, standard error thrown away.
Finished RunTool(const std::string& arguments) {
    const std::string command = std::string("'") + MASU_SIM_CLI + "' " + arguments + " 2>/dev/null";
    Finished finished;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return finished;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) finished.out.append(buffer, n);
    const int status = pclose(pipe);
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

TEST(SimulationTool, ExitStatusTellsHowTheRunWent) {
    const Finished done = RunTool("--simulate 3 --seed 2 --json --jobs 2");
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.out.rfind("{\n  \"games\": 3,", 0), 0u) << done.out;
    for (const char* bad : {"--simulate 0", "--simulate -3", "--simulate 2 --players 7", "--simulate 2 --squares 17",
                            "--simulate 2 --seed x", "--simulate 2 --bogus"}) {
        const Finished refused = RunTool(bad);
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_EQ(refused.out, "") << bad;
    }
    const Finished ranOut = RunTool("--simulate 1 --draws /dev/null");
    EXPECT_EQ(ranOut.status, 3);
    EXPECT_EQ(ranOut.out, "");
}

}  // namespace
}  // namespace masu::sim::test
