// The simulation as a program of its own: exit status and what goes to
// standard output and standard error, also when the output cannot be
// written, the draws come through a pipe, a signal stops the run or threads
// run short.
#include "tests/sim/ChildProcess.h"
#include "tests/sim/CommandRun.h"
#include "tests/sim/ReadJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace masu::sim::test {
namespace {

using Arguments = std::vector<std::string>;

const std::string kShortGame = std::string(MASU_SIM_FIXTURES) + "/short-game.draws";

// Three statuses are told apart: 0 for a run that went through, 2 for arguments that are refused,
// 3 for a game that runs out of draws. In the last two cases standard output must stay empty, so a
// reader never takes half a result for a whole one.
TEST(SimulationTool, ExitStatusTellsHowTheRunWent) {
    const Finished done = RunTool({"--simulate", "3", "--seed", "2", "--json", "--jobs", "2"});
    EXPECT_EQ(done.status, 0);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The same idiom is used for messages below.
    EXPECT_EQ(done.out.rfind("{\n  \"games\": 3,", 0), 0u) << done.out;
    for (const Arguments& bad : {Arguments{"--simulate", "0"}, Arguments{"--simulate", "-3"},
                                 Arguments{"--simulate", "2", "--players", "7"},
                                 Arguments{"--simulate", "2", "--squares", "17"},
                                 Arguments{"--simulate", "2", "--seed", "x"}, Arguments{"--simulate", "2", "--bogus"},
                                 Arguments{"--simulate", "2", "--trace", "--json"}}) {
        const Finished refused = RunTool(bad);
        EXPECT_EQ(refused.status, 2) << bad.back();
        EXPECT_EQ(refused.out, "") << bad.back();
    }
    // /dev/null is at its end from the first read, so the game finds no draw at all.
    const Finished ranOut = RunTool({"--simulate", "1", "--draws", "/dev/null"});
    EXPECT_EQ(ranOut.status, 3);
    EXPECT_EQ(ranOut.out, "");
}

TEST(SimulationTool, OutputThatCannotBeWrittenFailsWithOneLine) {
    struct Case {
        Arguments arguments;
        Output output;
        const char* err;
    };
    // Both texts are the system's own wording, for ENOSPC from /dev/full and EBADF from a closed
    // descriptor. The whole of standard error is compared, so a second line would fail the test
    // too.
    const char* full = "masumeguri: cannot write the results: No space left on device\n";
    const char* closed = "masumeguri: cannot write the results: Bad file descriptor\n";
    const Case cases[] = {
        {{"--simulate", "10", "--seed", "3"}, Output::DevFull, full},
        {{"--simulate", "10", "--seed", "3", "--json"}, Output::DevFull, full},
        {{"--simulate", "1", "--seed", "3", "--trace"}, Output::DevFull, full},
        {{"--simulate", "--help"}, Output::DevFull, full},
        {{"--simulate", "10", "--seed", "3", "--json"}, Output::Closed, closed},
        {{"--simulate", "1", "--seed", "3", "--trace"}, Output::Closed, closed},
    };
    for (const Case& c : cases) {
        const Finished run = RunTool(c.arguments, c.output);
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
#ifdef MASU_GAME
    // The game's own help and version, written before any window is made.
    for (const Case& c : {Case{{"--help"}, Output::DevFull, full}, Case{{"--version"}, Output::DevFull, full},
                          Case{{"--help"}, Output::Closed, closed}, Case{{"--version"}, Output::Closed, closed}}) {
        // RunTool puts the simulation tool first, so the command for this other program is put
        // together here and handed to Child directly.
        std::vector<std::string> command{MASU_GAME};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const Finished run = Child(command, c.output).Wait();
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
#endif
}

// Child sets SIGPIPE back to its default action before the exec, so the first write to the
// readerless pipe kills the tool. A tool that ignored the signal would get EPIPE instead and end
// with a status, leaving `signal` at 0.
TEST(SimulationTool, PipeClosedEarlyEndsTheRunQuietly) {
    for (const Arguments& arguments : {Arguments{"--simulate", "1", "--seed", "3", "--trace"},
                                       Arguments{"--simulate", "10", "--seed", "3", "--json"}}) {
        const Finished run = RunTool(arguments, Output::NobodyReads);
        EXPECT_EQ(run.signal, SIGPIPE) << arguments.back();
        EXPECT_EQ(run.err, "");
    }
}

TEST(SimulationTool, DrawsComeThroughAPipe) {
    const Arguments game{"--simulate", "1", "--players", "2", "--squares", "15", "--trace"};
    Arguments fromFile = game;
    fromFile.insert(fromFile.end(), {"--draws", kShortGame});
    const Finished direct = RunTool(fromFile);
    ASSERT_EQ(direct.status, 0) << direct.err;
    // The options repeat those of `game` and must change along with them, or the two traces
    // differ. The shell reports the status of the last command in the pipe, the tool; a failing
    // cat would show only through the tool's result.
    const Finished piped = RunShell("cat '" + kShortGame +
                                    "' | \"$SIM\" --simulate 1 --players 2 --squares 15 --trace --draws /dev/stdin");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, direct.out);
    // /dev/zero is one endless word, refused at once.
    const Finished zeros = RunTool({"--simulate", "1", "--draws", "/dev/zero"});
    // Status 2, not 3: the draws are refused as malformed, which is not the same as running out of
    // them.
    EXPECT_EQ(zeros.status, 2);
    EXPECT_EQ(zeros.err.rfind("masumeguri: draws file '/dev/zero': number 1 (line 1) is more than 64 characters", 0),
              0u)
        << zeros.err;
}

TEST(SimulationTool, SignalStopsTheRunWithTheFiguresSoFar) {
    struct Case {
        int signal;
        bool json;
        int status;
    };
    // The statuses are 128 plus the signal number, as a shell reports them: 2 gives 130, 15 gives
    // 143, 1 gives 129. The tool has to exit with them itself, since Finished keeps -1 for a
    // process that a signal killed.
    for (const Case& c : {Case{SIGINT, true, 130}, Case{SIGTERM, false, 143}, Case{SIGHUP, true, 129}}) {
        SCOPED_TRACE(c.signal);
        Arguments command{MASU_SIM_CLI, "--simulate", "1000000000", "--seed", "5", "--jobs", "2"};
        if (c.json) command.push_back("--json");
        Child child(command, Output::ReadBack);
        // Until the run listens for the signal; it does before its first game.
        ASSERT_TRUE(child.WaitUntilItCatches(c.signal));
        // Sent before the handler was in place, the signal would simply kill the tool, with no
        // figures and a status of -1.
        kill(child.Pid(), c.signal);
        const Finished run = child.Wait();
        EXPECT_EQ(run.status, c.status);
        const std::string name = c.signal == SIGINT ? "SIGINT" : c.signal == SIGTERM ? "SIGTERM" : "SIGHUP";
        EXPECT_EQ(run.err.rfind("masumeguri: interrupted by " + name + " after ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(" of 1000000000 games\n"), std::string::npos) << run.err;
        // The first line break is also the last character, so the message is exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        if (c.json) {
            const Json json = ReadJson(run.out);
            EXPECT_TRUE(json.at("interrupted").get<bool>());
            EXPECT_LT(json.at("games").get<long long>(), 1'000'000'000);
            // A counted game is in exactly one of the three groups. A game cut off by the signal
            // must be left out of both sides, or the sum no longer matches.
            EXPECT_EQ(Sum(json.at("wins")) + static_cast<long long>(json.at("dead_boards").size()) +
                          static_cast<long long>(json.at("unfinished").size()),
                      json.at("games").get<long long>());
        } else {
            // SIGTERM is written out because it is the one case here without --json.
            EXPECT_EQ(run.out.rfind("Interrupted by SIGTERM after ", 0), 0u) << run.out;
            EXPECT_NE(run.out.find(" of 1000000000 games; the figures are of the games played\nSimulated "),
                      std::string::npos)
                << run.out;
        }
    }
}

TEST(SimulationTool, SignalBreaksOffAGameInTheMiddle) {
    // Three million draws of 0 keep one game going for tens of millions of
    // ticks, seconds of play: it is in the middle when the signal comes.
    std::string zeros;
    for (int i = 0; i < 3'000'000; ++i) zeros += "0\n";
    // One file serves all the cases, so it has to outlive the loop; its destructor removes it.
    const DrawsFileOnDisk draws(zeros);
    struct Case {
        const char* mode;  // --json, --trace or the summary
        int signal;
        const char* name;
    };
    for (const Case& c : {Case{"--json", SIGINT, "SIGINT"}, Case{"", SIGTERM, "SIGTERM"},
                          Case{"--trace", SIGINT, "SIGINT"}, Case{"--trace", SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.name);
        Arguments command{MASU_SIM_CLI, "--simulate", "1", "--draws", draws.Path()};
        // The summary has no option of its own, and an empty string would reach the tool as an
        // extra argument.
        if (*c.mode != '\0') command.push_back(c.mode);
        Child child(command, Output::ReadBack);
        // The draws are read first, then the game begins, listening: on the
        // calling thread for a trace, else on a thread of the run.
        ASSERT_TRUE(child.WaitUntilItCatches(c.signal));
        // A handler in place does not yet mean that a game is being played, so this waits for
        // processor time on a second thread. A trace plays on the first thread, where WorkerHasRun
        // never looks, and the wait would run out.
        if (std::string(c.mode) != "--trace") {
            ASSERT_TRUE(child.WaitUntil(std::mem_fn(&Child::WorkerHasRun)));
        }
        kill(child.Pid(), c.signal);
        const Finished run = child.Wait();
        EXPECT_EQ(run.status, 128 + c.signal) << run.err;
        const std::string said = "masumeguri: interrupted by " + std::string(c.name);
        if (std::string(c.mode) == "--trace") {
            // Every line whole, the last one telling where the game was cut.
            ASSERT_FALSE(run.out.empty());
            ASSERT_EQ(run.out.back(), '\n');
            // The search starts before the final line break. In "a\nbc\n", of size 5, it starts at
            // 3 and finds the break at 1, so the last line begins at 2. With no earlier break,
            // npos + 1 wraps to 0, the start of the text.
            const std::size_t lastLine = run.out.rfind('\n', run.out.size() - 2) + 1;
            const Json last = ReadJson(run.out.substr(lastLine));
            EXPECT_EQ(last.at("e").get<std::string>(), "interrupted");
            EXPECT_EQ(last.at("signal").get<std::string>(), c.name);
            EXPECT_EQ(run.err, said + " at tick " + last.at("t").dump() + " of the game\n");
            // The same step once more, from before the break that ends the previous line. It needs
            // a trace of at least two lines.
            const std::size_t lineBefore = run.out.rfind('\n', lastLine - 2) + 1;
            EXPECT_NO_THROW(ReadJson(run.out.substr(lineBefore, lastLine - lineBefore)));
        } else {
            // The game that was broken off does not count as played, hence 0 of 1.
            EXPECT_EQ(run.err, said + " after 0 of 1 game\n");
            if (std::string(c.mode) == "--json") {
                const Json json = ReadJson(run.out);
                EXPECT_TRUE(json.at("interrupted").get<bool>());
                EXPECT_EQ(json.at("games").get<long long>(), 0);
            } else {
                EXPECT_EQ(run.out.rfind(std::string("Interrupted by ") + c.name +
                                            " after 0 of 1 game; the figures are of the games played\n",
                                        0),
                          0u)
                    << run.out;
            }
        }
    }
}

TEST(SimulationTool, GamesRunOnTheThreadsThatCanBeMade) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#else
    // 1024 threads of 8 MB stacks do not fit in 400 MB of address space.
    const Finished limited = RunShell("ulimit -v 400000 && exec \"$SIM\" --simulate 300 --seed 4 --jobs 1024 --json");
    ASSERT_EQ(limited.status, 0) << limited.err;
    // Getting fewer threads than asked for is no error: the run goes on quietly, and timing.jobs
    // tells how many it had.
    EXPECT_EQ(limited.err, "");
    const long long jobs = ReadJson(limited.out).at("timing").at("jobs").get<long long>();
    EXPECT_GE(jobs, 1);
    EXPECT_LT(jobs, 1024);
    const Finished one = RunTool({"--simulate", "300", "--seed", "4", "--jobs", "1", "--json"});
    // The thread count stands in the timing part, which is cut off; all before it must match to
    // the byte, however many threads shared the games.
    EXPECT_EQ(WithoutTiming(limited.out), WithoutTiming(one.out));
#endif
}

}  // namespace
}  // namespace masu::sim::test
