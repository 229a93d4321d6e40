// The simulation's command line: repeatable results, figures that agree with
// the rules of the game, and clear refusals of bad options.
#include "tests/sim/CommandRun.h"
#include "tests/sim/ReadJson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace masu::sim::test {
namespace {

using Arguments = std::vector<std::string>;

// The base list arrives by value, so a test can extend the same one several times and it stays as
// it was. The additions go behind it, in the order given.
Arguments With(Arguments base, const Arguments& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// For commands that must succeed without a word on the error stream. The expectations do not end
// the test, so after a failed run ReadJson still gets the output and throws where that is not
// JSON.
Json Results(const Arguments& arguments) {
    const CommandRun run = RunCommand(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return ReadJson(run.out);
}

// Runs that differ in nothing or in the number of jobs must print the same once WithoutTiming has
// been applied, since the time taken differs from run to run. One run with --jobs 1 is the
// yardstick for a second such run and for one with three jobs.
TEST(SimulationRun, SameSeedGivesTheSameResultsWhateverTheJobs) {
    const Arguments base{"--simulate", "60", "--seed", "77", "--json", "--squares", "20", "--players", "3"};
    const CommandRun once = RunCommand(With(base, {"--jobs", "1"}));
    const CommandRun again = RunCommand(With(base, {"--jobs", "1"}));
    const CommandRun threaded = RunCommand(With(base, {"--jobs", "3"}));
    // Runs that failed alike could print the same nothing and pass as equal, so the yardstick must
    // have succeeded before the outputs are compared.
    ASSERT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(WithoutTiming(once.out), WithoutTiming(again.out));
    // Sixty games shared among three jobs must add up to the figures of one job, so no figure may
    // depend on which job played a game or on which finished first.
    EXPECT_EQ(WithoutTiming(once.out), WithoutTiming(threaded.out));
    // Timing is the last member, so cutting it leaves everything else.
    const Json json = ReadJson(threaded.out);
    EXPECT_EQ(Keys(json).back(), "timing");
    // Three threads where the process may use three cores or more; fewer
    // where it may not, as on a two-core machine.
    EXPECT_GE(json.at("timing").at("jobs").get<long long>(), 1);
    // The jobs used may be fewer than the jobs asked for, so the test holds the number between 1
    // and 3 instead of expecting 3.
    EXPECT_LE(json.at("timing").at("jobs").get<long long>(), 3);
    EXPECT_NE(WithoutTiming(once.out), WithoutTiming(RunCommand(With(base, {"--seed", "78"})).out));
}

// Without --seed the run picks its own seed. The test reads it from the JSON document, passes it
// to a second run and expects the same results, so the printed seed must be the whole seed.
TEST(SimulationRun, ClockSeedIsPrintedAndRepeatsTheRun) {
    const CommandRun first = RunCommand({"--simulate", "5", "--json"});
    // Read as an unsigned 64-bit number because --seed takes values up to 18446744073709551615,
    // about twice what a signed long long holds. Through a signed type or a double a large seed
    // would come back changed and the repeat would differ.
    const std::string seed = std::to_string(ReadJson(first.out).at("seed").get<std::uint64_t>());
    ASSERT_FALSE(seed.empty());
    const CommandRun repeated = RunCommand({"--simulate", "5", "--json", "--seed", seed});
    EXPECT_EQ(WithoutTiming(first.out), WithoutTiming(repeated.out));
    // The summary must offer the same help as the JSON document. This run has a seed of its own,
    // so the test looks for the wording before the number and leaves the number open.
    const CommandRun summary = RunCommand({"--simulate", "5"});
    EXPECT_NE(summary.out.find("(run again with --seed "), std::string::npos) << summary.out;
}

// Each option is set to something recognisable in the output. The first figures show that the
// option was read, and the dealt counts show that the difficulty also reached the boards of the
// games.
TEST(SimulationRun, OptionsReachTheGamesAndTheResults) {
    const Json json =
        Results({"--simulate", "8", "--seed", "5", "--json", "--players", "2", "--squares", "25",
                 "--difficulty", "hard", "--no-shuffle", "--jobs", "2"});
    EXPECT_EQ(json.at("games").get<long long>(), 8);
    EXPECT_EQ(json.at("seed").get<long long>(), 5);
    EXPECT_EQ(json.at("players").get<long long>(), 2);
    EXPECT_EQ(json.at("squares").get<long long>(), 25);
    EXPECT_EQ(json.at("difficulty").get<std::string>(), "hard");
    EXPECT_FALSE(json.at("shuffle").get<bool>());
    // One entry per player taking part: two here, although a game may have four.
    EXPECT_EQ(json.at("wins").size(), 2u);
    // Events 30 and 32 come only from the surprise square; hard deals no
    // blank squares, and easy never deals "五マス戻る".
    EXPECT_EQ(json.at("dealt").at("30").get<long long>(), 0);
    EXPECT_EQ(json.at("dealt").at("32").get<long long>(), 0);
    EXPECT_EQ(json.at("dealt").at("7").get<long long>(), 0);
    // The counterpart to the easy run below: event 12 does turn up in the hard games, so a zero
    // there comes from the difficulty and not from a count that is never raised. The fixed seed
    // keeps this from depending on luck.
    EXPECT_GT(json.at("dealt").at("12").get<long long>(), 0);
    // Difficulty can be given as a number too, and 0 must deal like easy.
    EXPECT_EQ(Results({"--simulate", "8", "--seed", "5", "--json", "--difficulty", "0"})
                  .at("dealt").at("12").get<long long>(),
              0);
    // The number 1 comes back as "normal": the document holds the name of the level, however it
    // was asked for.
    EXPECT_EQ(Results({"--simulate", "2", "--seed", "5", "--json", "--difficulty", "1"})
                  .at("difficulty").get<std::string>(),
              "normal");
}

// What every run must show, whatever the seed: each game has one winner,
// each deal fills the inner squares, each roll ends in one landing, and
// exactly the landings that wait for an OK lead to an applied event.
void ExpectFiguresAgree(const Json& json, int squares) {
    const long long games = json.at("games").get<long long>();
    // The sums below count on finished games. A game without a winner would add rolls and landings
    // but no win, so this expectation comes first and explains the failures that would follow.
    EXPECT_EQ(json.at("unfinished").size(), 0u);
    EXPECT_EQ(Sum(json.at("wins")), games);
    const Json& landed = json.at("landed");
    const Json& applied = json.at("applied");
    // Landing 100 and its event occur once in each finished game, so both counts equal the number
    // of games.
    EXPECT_EQ(landed.at("100").get<long long>(), games);
    EXPECT_EQ(applied.at("100").get<long long>(), games);
    EXPECT_EQ(Sum(json.at("rolls")), Sum(landed));
    long long leadingToAnEvent = 0;
    for (const auto& [n, count] : landed.items()) {
        // Left out are the landings after which no event is applied. Landing 34 stays in: it is
        // followed by one event, counted under the number drawn. Ten landings on 34 thus add ten
        // here and ten to the sum of applied, spread over other numbers.
        if (n != "0" && n != "7" && n != "13" && n != "14" && n != "101") leadingToAnEvent += count.get<long long>();
    }
    EXPECT_EQ(Sum(applied), leadingToAnEvent);
    // These numbers must have no applied events of their own. 34 is among them although the sum
    // above includes it, because what it draws is counted under the drawn number.
    for (const char* settledOnLanding : {"0", "7", "13", "14", "34"})
        EXPECT_EQ(applied.at(settledOnLanding).get<long long>(), 0) << settledOnLanding;
    // A surprise square applies the event it draws.
    EXPECT_EQ(Sum(json.at("surprise")), landed.at("34").get<long long>());
    // At least, not exactly: an event can be drawn by a surprise square and also be applied after
    // a landing on its own square, and applied counts both.
    for (const auto& [n, count] : json.at("surprise").items())
        EXPECT_GE(applied.at(n).get<long long>(), count.get<long long>()) << n;
    // Each applied event 33 must cost exactly one blank turn, so a turn skipped twice or forgotten
    // shows up here.
    EXPECT_EQ(json.at("blank_turns").get<long long>(), applied.at("33").get<long long>());
    // One deal at the start of each game and one per redeal; removals
    // shorten the track but never below 15 squares.
    const long long deals = games + applied.at("23").get<long long>();
    // The number of squares in a deal depends on how long the track is at that moment, so longer
    // tracks only allow bounds. For 150 games on 30 squares without a redeal, dealt lies between
    // 14 * 150 = 2100 and 29 * 150 = 4350.
    const long long dealt = Sum(json.at("dealt"));
    // At 15 squares the track already has its least length, so nothing can be removed and each
    // deal, redeals included, fills exactly 14 squares.
    if (squares == 15) {
        EXPECT_EQ(dealt, 14 * deals);
        EXPECT_EQ(json.at("removed_squares").get<long long>(), 0);
    } else {
        // A deal on the full track sets the upper bound and a redeal on a track shortened to 15
        // squares the lower one.
        EXPECT_LE(dealt, (squares - 1) * deals);
        EXPECT_GE(dealt, 14 * deals);
        // An applied event 31 takes away one square at most, and none where the track is already
        // at its shortest, so the counts need not be equal.
        EXPECT_LE(json.at("removed_squares").get<long long>(), applied.at("31").get<long long>());
        // A game can lose no more squares than lie above the least length: 150 games that start
        // with 30 squares lose at most 150 * 15 = 2250 in all.
        EXPECT_LE(json.at("removed_squares").get<long long>(), games * (squares - 15));
    }
    // Order statistics must rise from min through median and p90 to max. The mean is held only
    // between min and max, because a few very long or short games can push it past the median or
    // p90.
    const Json& turns = json.at("turns");
    EXPECT_LE(turns.at("min").get<double>(), turns.at("median").get<double>());
    EXPECT_LE(turns.at("median").get<double>(), turns.at("p90").get<double>());
    EXPECT_LE(turns.at("p90").get<double>(), turns.at("max").get<double>());
    EXPECT_LE(turns.at("mean").get<double>(), turns.at("max").get<double>());
    EXPECT_GE(turns.at("mean").get<double>(), turns.at("min").get<double>());
    EXPECT_LE(json.at("ticks").at("mean").get<double>(), json.at("ticks").at("max").get<double>());
}

// Plays 150 games for each of four setups that vary players, track length and difficulty. Two
// setups have 15 squares and two have more, so both branches of the deal count are taken. Fixed
// seeds make a failure repeatable.
TEST(SimulationRun, FiguresAgreeWithTheRules) {
    struct Case {
        const char* seed;
        const char* players;
        int squares;
        const char* difficulty;
    };
    for (const Case& c : {Case{"1", "4", 30, "normal"}, Case{"2", "2", 15, "easy"}, Case{"3", "3", 25, "hard"},
                          Case{"4", "4", 15, "hard"}}) {
        // The expectations sit in a helper shared by the cases, so their own line does not tell
        // which case failed; the trace adds the seed.
        SCOPED_TRACE(std::string("seed ") + c.seed);
        const Json json = Results({"--simulate", "150", "--json", "--seed", c.seed, "--players", c.players,
                                        "--squares", std::to_string(c.squares), "--difficulty", c.difficulty});
        ExpectFiguresAgree(json, c.squares);
    }
}

// Three jobs are asked for, but a single game cannot be divided, so one job is reported. The test
// also covers the singular of both words.
TEST(SimulationRun, OneGameIsOneGame) {
    const CommandRun run = RunCommand({"--simulate", "1", "--seed", "9", "--jobs", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Finding the text by rfind from position 0 means that the output begins with it.
    EXPECT_EQ(run.out.rfind("Simulated 1 game: ", 0), 0u) << run.out;
    // The line break belongs to the text sought: with it, "1 jobs" would not match.
    EXPECT_NE(run.out.find("games per second on 1 job\n"), std::string::npos) << run.out;
}

TEST(SimulationRun, SummaryNamesWinsTurnsAndSpeed) {
    const CommandRun run = RunCommand({"--simulate", "10", "--seed", "9", "--players", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Squares, difficulty and shuffling are not given here, so the first line also fixes their
    // defaults: 30 squares, normal, seats shuffled.
    for (const char* part : {"Simulated 10 games: 3 computer players, 30 squares, normal, seats shuffled",
                             "Seed: 9 (run again with --seed 9)", "seat 1: ", "seat 3: ", "Turns per game: min ",
                             "median ", "90th percentile ", "games per second"}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    }
    // Seats without a player are left out of the list, not shown with zero wins.
    EXPECT_EQ(run.out.find("seat 4"), std::string::npos);
}

// Runs each bad command line and holds the refusal to a fixed shape: status 2, nothing on standard
// output, and one short line that begins with the program's name and says what was wrong.
TEST(SimulationRun, BadOptionsAreRefusedWithOneLineNamingThem) {
    struct Case {
        Arguments arguments;
        std::string named;  // what the line must say
    };
    // Some rows cover how options are read, not their values. After "--" even "--json" is a plain
    // argument, and an option counts as given twice whether its value follows as an argument or
    // after an equals sign. A prefix that fits several options is refused with all of them listed.
    const Case cases[] = {
        {{"--simulate", "0"}, "--simulate takes a whole number of games from 1 up, not '0'"},
        {{"--simulate", "-3"}, "--simulate takes a whole number of games from 1 up, not '-3'"},
        {{"--simulate", "many"}, "--simulate takes"},
        {{"--simulate"}, "--simulate needs a value GAMES"},
        {{"--simulate", "5", "--players", "7"}, "--players takes 2, 3 or 4, not '7'"},
        {{"--simulate", "5", "--squares", "17"}, "--squares takes 15, 20, 25 or 30, not '17'"},
        {{"--simulate", "5", "--squares", "35"}, "--squares takes 15, 20, 25 or 30, not '35'"},
        {{"--simulate", "5", "--seed", "x"}, "--seed takes a whole number from 0 to 18446744073709551615, not 'x'"},
        {{"--simulate", "5", "--seed", "-1"}, "--seed takes"},
        {{"--simulate", "5", "--difficulty", "brutal"}, "--difficulty takes easy, normal or hard (or 0, 1, 2), not 'brutal'"},
        {{"--simulate", "5", "--jobs", "0"}, "--jobs takes"},
        {{"--simulate", "5", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--simulate", "5", "stray"}, "unexpected argument 'stray' for a simulation (try --simulate --help)"},
        {{"--simulate", "5", "--", "--json"}, "unexpected argument '--json'"},
        {{"--simulate", "5", "--", "--help"}, "unexpected argument '--help'"},
        {{"--simulate", "5", "--seed", "1", "--seed", "2"}, "--seed given twice"},
        {{"--simulate", "5", "--simulate=6"}, "--simulate given twice"},
        {{"--simulate", "5", "--s", "3"}, "option '--s' is ambiguous: it could be --simulate, --seed, --squares or --shuffle"},
        {{"--simulate", "5", "--j"}, "option '--j' is ambiguous: it could be --jobs or --json"},
        {{"--simulate", "5", "--help=yes"}, "--help takes no value"},
        {{"--simulate", "5", "--json=yes"}, "--json takes no value"},
        {{"--simulate=5", "--players=9"}, "--players takes 2, 3 or 4, not '9'"},
        {{"--simulate", "1", "--draws", "/nonexistent/draws"}, "cannot read the draws file '/nonexistent/draws'"},
        {{"--simulate", "5", "--trace", "--json"}, "--trace and --json cannot go together"},
        // What the line quotes of the arguments can neither retitle the
        // terminal nor run on for ever.
        {{"--simulate", "5", "--\x1b]0;pwned\x07"}, "unknown option '--\\x1b]0;pwned\\x07'"},
        {{"--simulate", "5", "--players", "\xff\x9b" "2J"}, "--players takes 2, 3 or 4, not '\\xff\\x9b2J'"},
        {{"--simulate", "5", "--difficulty", "難しい"}, "not '難しい'"},
        {{"--simulate", "5", "--seed", std::string(5000, '9')}, "not '" + std::string(80, '9') + "...'"},
        {{"--simulate", "1", "--draws", "/nonexistent/\x1b[2J"}, "cannot read the draws file '/nonexistent/\\x1b[2J'"},
    };
    for (const Case& c : cases) {
        const CommandRun run = RunCommand(c.arguments);
        SCOPED_TRACE(c.named);
        EXPECT_EQ(run.status, 2);
        // A caller that reads the results from standard output must not find half a document or a
        // message there.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("masumeguri: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        // The first line break is also the last character, so the message is exactly one line. An
        // empty message would not be caught here, but it fails the check of the prefix above.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        // Holds for the seed of 5000 digits too, of which the message quotes 80 and "...".
        EXPECT_LT(run.err.size(), 240u);
        // The final line break is left out as the one control character allowed. The cast matters
        // where char is signed: the UTF-8 bytes of "難しい" would be negative there and count as
        // below 0x20.
        for (const char c : run.err.substr(0, run.err.size() - 1)) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << run.err;
    }
}

// The first run gives the reference text, which must name each option with its placeholder. The
// later runs ask for help in other ways and must print exactly the same.
TEST(SimulationRun, HelpListsEveryOption) {
    const CommandRun run = RunCommand({"--simulate", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* option : {"--simulate GAMES", "--seed N", "--players N", "--squares N", "--difficulty LEVEL",
                               "--shuffle", "--no-shuffle", "--jobs N", "--json", "--trace", "--draws FILE",
                               "-h, --help"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    // Help wins wherever it is, by its letter or a prefix too.
    for (const Arguments& asked : {Arguments{"--simulate", "-h"}, Arguments{"--sim", "5", "--seed", "x", "--he"},
                                   Arguments{"--simulate", "5", "--bogus", "--h"}}) {
        // Two of these lines also hold a mistake, the seed "x" and the option "--bogus", which
        // would be refused without the request for help. Status 0 shows that help is settled
        // before such mistakes are reported.
        const CommandRun again = RunCommand(asked);
        EXPECT_EQ(again.status, 0) << asked.back();
        EXPECT_EQ(again.out, run.out) << asked.back();
    }
}

// A value behind an equals sign must end up where a value in the next argument does: three games
// and two players come back.
TEST(SimulationRun, ValuesMayFollowAnEqualsSign) {
    const Json json = Results({"--simulate=3", "--seed=11", "--players=2", "--json"});
    EXPECT_EQ(json.at("games").get<long long>(), 3);
    EXPECT_EQ(json.at("players").get<long long>(), 2);
}

// IsSimulationCommand decides from main's own arguments whether they ask for a simulation or for
// the game. Prefixes count if they can mean nothing but --simulate, so "--si" does and "--s" does
// not; anything behind "--" is no option.
TEST(SimulationRun, IsTheCommandWhereverSimulateIsNamedBeforeTheEndOfOptions) {
    struct Case {
        Arguments arguments;
        bool simulation;
    };
    const Case cases[] = {
        {{"--simulate", "1"}, true},
        {{"--seed", "2", "--simulate=1"}, true},
        {{"--si", "1"}, true},  // no other option of a simulation begins so
        {{"--simul=1"}, true},
        {{"--s", "1"}, false},  // the game's --seed
        {{"--seed", "1"}, false},
        {{}, false},
        {{"--", "--simulate", "1"}, false},
        {{"simulate"}, false},
        {{"-simulate"}, false},
    };
    for (const Case& c : cases) {
        Arguments arguments = c.arguments;
        // The program's name goes first, as main receives it, so the case without arguments still
        // has an argc of 1.
        arguments.insert(arguments.begin(), "masumeguri");
        // The pointers lead into the strings of the local copy, so they are taken after the
        // insertion, which may move the strings. The copy is also needed because data() gives a
        // writable char* only for strings that are not const.
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        EXPECT_EQ(IsSimulationCommand(static_cast<int>(argv.size()), argv.data()), c.simulation)
            << ::testing::PrintToString(c.arguments);
    }
}

// Both lines ask for the same run, so their results must match. The prefixes are as short as they
// can be where others compete: "--j" would fit --jobs and --json, so "--jo" and "--js" are needed.
// A closing "--" with nothing behind it is accepted.
TEST(SimulationRun, OptionsMayBeCutToAPrefixOnlyTheyHave) {
    const CommandRun whole = RunCommand({"--simulate", "3", "--seed", "11", "--players", "2", "--json", "--jobs", "1"});
    const CommandRun cut = RunCommand({"--si=3", "--se", "11", "--pl=2", "--js", "--jo", "1", "--"});
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_EQ(WithoutTiming(cut.out), WithoutTiming(whole.out));
}

}  // namespace
}  // namespace masu::sim::test
