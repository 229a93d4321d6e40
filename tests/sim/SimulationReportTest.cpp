// The report of a simulation: the figures of the turns, the JSON document
// and the summary, written from results made up for the test.
#include "sim/SimulationReport.h"
#include "tests/sim/ReadJson.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace masu::sim::test {
namespace {

// Results of finished games that ended in the given turns.
RunResult Finished(const std::vector<int>& turns) {
    // The histogram is indexed by the turn in which a game ended. Turns {5, 2} give six entries,
    // with a 1 at 2 and at 5 and zeros elsewhere. The order of the games is lost, and the turns
    // must not be negative.
    RunResult result;
    for (const int t : turns) {
        // Grown only when the turn lies past the end, since resizing to a smaller turn later would
        // cut off games already counted.
        if (result.turnHistogram.size() <= static_cast<std::size_t>(t)) result.turnHistogram.resize(t + 1);
        ++result.turnHistogram[t];
    }
    // No game is unfinished or given up here, so played equals finished; a test that needs a
    // difference changes played afterwards.
    result.finished = result.played = static_cast<long long>(turns.size());
    result.jobs = 1;
    return result;
}

CommandOptions Seeded(std::uint64_t seed) {
    CommandOptions options;
    options.seed = seed;
    return options;
}

TEST(SimulationReport, TurnFiguresAreTheOrderStatisticsOfTheFinishedGames) {
    struct Case {
        std::vector<int> turns;
        const char* figures;  // the "turns" member as written
    };
    // The expected text fixes the rounding as well. For {1, 1, 2} the mean is 4 / 3, written
    // 1.333, and the 90th percentile has rank 0.9 * 3 = 2.7, rounded up to the third value, 2. No
    // games at all give zeros, not a division by zero.
    for (const Case& c : {
             Case{{}, R"({"min":0,"median":0.0,"mean":0.000,"p90":0,"max":0})"},
             Case{{3}, R"({"min":3,"median":3.0,"mean":3.000,"p90":3,"max":3})"},
             // an even count: the median halfway between the middle two
             Case{{5, 2}, R"({"min":2,"median":3.5,"mean":3.500,"p90":5,"max":5})"},
             Case{{1, 1, 2}, R"({"min":1,"median":1.0,"mean":1.333,"p90":2,"max":2})"},
             // the 90th percentile by nearest rank: the 9th of ten, the 10th of eleven
             Case{{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, R"({"min":1,"median":5.5,"mean":5.500,"p90":9,"max":10})"},
             Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, R"({"min":1,"median":6.0,"mean":6.000,"p90":10,"max":11})"},
         }) {
        // The line break, the indentation and the comma are part of the search, so the figures
        // must stand on a line of their own among the document's members.
        const std::string document = ResultsJson(Seeded(1), Finished(c.turns), RunStory{});
        EXPECT_NE(document.find("\n  \"turns\": " + std::string(c.figures) + ",\n"), std::string::npos)
            << c.turns.size() << " games: " << document;
    }
}

TEST(SimulationReport, DocumentAndSummaryReadAsTheyAlwaysHave) {
    CommandOptions options = Seeded(7);
    options.setup.players = 2;
    options.setup.squares = 15;
    options.setup.difficulty = 0;
    options.setup.shuffle = false;
    // Four games were played and two finished; the other two are one without a winner and one
    // given up. With the two numbers different, a figure divided by the wrong one shows.
    RunResult result = Finished({2, 5});
    result.played = 4;
    // There are four places but two players, so the report must stop after the second: [1,1]. Each
    // win is 25.0 % because shares are of the 4 games played, not of the 2 finished.
    result.counts.wins = {1, 1, 0, 0};
    result.unfinished = {3};
    result.deadBoards = {1};
    // The mean is taken over the finished games: 300 / 2 = 150.0.
    result.tickSum = 300;
    result.tickMax = 200;
    // Five games asked for, stopped by SIGINT, 1.5 seconds taken. Speed counts the games played: 4
    // / 1.5 is 2.67, written 2.7.
    const RunStory story{5, SIGINT, 1.5};

    const std::string document = ResultsJson(options, result, story);
    EXPECT_EQ(document.rfind("{\n  \"games\": 4,\n  \"interrupted\": true,\n  \"seed\": 7,\n  \"players\": 2,\n", 0), 0u)
        << document;
    EXPECT_NE(document.find("\n  \"wins\": [1,1],\n  \"unfinished\": [3],\n  \"dead_boards\": [1],\n"), std::string::npos)
        << document;
    EXPECT_NE(document.find("\n  \"ticks\": {\"mean\":150.0,\"max\":200},\n"), std::string::npos) << document;
    const std::string timing = "\n  \"timing\": {\"seconds\":1.500,\"games_per_second\":2.7,\"jobs\":1}\n}\n";
    // Compares the very end of the document, closing brace and line break included, so nothing may
    // follow the timing.
    EXPECT_EQ(document.substr(document.size() - timing.size()), timing);
    // Pins the names and their order. A new member has to be added here, and before "timing".
    EXPECT_EQ(Keys(ReadJson(document)),
              (std::vector<std::string>{"games", "interrupted", "seed", "players", "squares", "difficulty", "shuffle",
                                        "wins", "unfinished", "dead_boards", "turns", "ticks", "rolls", "dealt",
                                        "landed", "applied", "surprise", "removed_squares", "blank_turns",
                                        "timing"}));

    EXPECT_EQ(ResultsText(options, result, story),
              "Interrupted by SIGINT after 4 of 5 games; the figures are of the games played\n"
              "Simulated 4 games: 2 computer players, 15 squares, easy, seats in order\n"
              "Seed: 7 (run again with --seed 7)\n"
              "Wins:\n"
              "  seat 1: 1 (25.0 %)\n"
              "  seat 2: 1 (25.0 %)\n"
              "Unfinished: 1 game found no winner within 1000000000 ticks\n"
              "Dead boards: 1 game given up, their boards leaving no roll or event that brings a piece to the goal\n"
              "Turns per game: min 2, median 3.5, mean 3.50, 90th percentile 5, max 5\n"
              "Ticks per game: mean 150.0, max 200\n"
              "Speed: 1.500 s, 2.7 games per second on 1 job\n");
}

}  // namespace
}  // namespace masu::sim::test
