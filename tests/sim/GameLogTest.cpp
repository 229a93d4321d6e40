// The log of a game and games played from a file of draws.
#include "sim/DrawsFile.h"
#include "sim/Simulation.h"
#include "tests/sim/CommandRun.h"
#include "tests/sim/ReadJson.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace masu::sim::test {
namespace {

// A 15-square game of two computer seats, one draw per line group:
//   200 draws of the seat shuffle: the first pair swaps seats 0 and 1, the
//       other 99 pairs swap seat 0 with itself;
//   14 draws of the deal, each the middle of its event's stretch of the
//       weights (84 in all at normal): 7 0 13 3 5 8 22 28 7 34 1 14 31 9;
//   0.5 for the die face shown at the start;
//   r1 r2 of each roll (r2 = 0.5: neither a seven nor a step back):
//       seat 0 rolls 2 onto "もう一度サイコロをふる" and rolls again,
//       2 onto "四マス進む", which moves it on from square 4 to 8;
//       seat 1 rolls 3 onto "一回休み"; seat 0 rolls 1 onto a blank square;
//       seat 1 rests; seat 0 rolls 6 from square 9 onto the goal and wins.
const std::string kShortGame = std::string(MASU_SIM_FIXTURES) + "/short-game.draws";
const std::vector<std::string> kShortGameOptions{"--simulate", "1", "--players", "2", "--squares", "15"};

// What the rules make of those draws, line by line. A computer starts its
// die 5 ticks after its turn begins and stops it 15 ticks later; a step
// takes 8 frames, the first in the tick of the roll; confirmations come 15
// ticks after they are asked for, the first in the same tick.
const std::vector<std::string> kShortGameLog{
    R"({"t":0,"e":"seats","names":["プレーヤー2","プレーヤー1"],"com":[true,true]})",
    R"({"t":0,"e":"deal","events":[7,0,13,3,5,8,22,28,7,34,1,14,31,9]})",
    R"({"t":0,"e":"turn","turn":1,"player":0})",
    R"({"t":0,"e":"msg","text":"プレーヤー2さんの番です。"})",
    R"({"t":0,"e":"pos","p":[0,0]})",
    R"({"t":0,"e":"rests","r":[0,0]})",
    R"({"t":20,"e":"roll","face":2,"backward":false})",
    R"({"t":27,"e":"pos","p":[1,0]})",
    R"({"t":35,"e":"land","square":2,"n":0})",
    R"({"t":35,"e":"sound","id":101})",
    R"({"t":35,"e":"msg","text":"\"もう一度サイコロをふる\"マスに止まりました。"})",
    R"({"t":35,"e":"pos","p":[2,0]})",
    R"({"t":49,"e":"turn","turn":1,"player":0})",
    R"({"t":49,"e":"msg","text":"プレーヤー2さんの番です。"})",
    R"({"t":69,"e":"roll","face":2,"backward":false})",
    R"({"t":76,"e":"pos","p":[3,0]})",
    R"({"t":84,"e":"land","square":4,"n":3})",
    R"({"t":84,"e":"msg","text":"\"四マス進む\"マスに止まりました。"})",
    R"({"t":84,"e":"pos","p":[4,0]})",
    R"({"t":98,"e":"apply","n":3})",
    R"({"t":98,"e":"sound","id":101})",
    R"({"t":98,"e":"pos","p":[8,0]})",
    R"({"t":106,"e":"msg","text":"四マス進みました。"})",
    R"({"t":120,"e":"turn","turn":1,"player":1})",
    R"({"t":120,"e":"msg","text":"プレーヤー1さんの番です。"})",
    R"({"t":140,"e":"roll","face":3,"backward":false})",
    R"({"t":147,"e":"pos","p":[8,1]})",
    R"({"t":155,"e":"pos","p":[8,2]})",
    R"({"t":163,"e":"land","square":3,"n":13})",
    R"({"t":163,"e":"sound","id":102})",
    R"({"t":163,"e":"msg","text":"\"一回休み\"マスに止まりました。"})",
    R"({"t":163,"e":"pos","p":[8,3]})",
    R"({"t":163,"e":"rests","r":[0,1]})",
    R"({"t":177,"e":"turn","turn":2,"player":0})",
    R"({"t":177,"e":"msg","text":"プレーヤー2さんの番です。"})",
    R"({"t":197,"e":"roll","face":1,"backward":false})",
    R"({"t":204,"e":"land","square":9,"n":7})",
    R"({"t":204,"e":"sound","id":103})",
    R"({"t":204,"e":"msg","text":"空白マスに止まりました。"})",
    R"({"t":204,"e":"pos","p":[9,3]})",
    R"({"t":218,"e":"turn","turn":2,"player":1})",
    R"({"t":218,"e":"msg","text":"プレーヤー1さんはお休みです。"})",
    R"({"t":218,"e":"rests","r":[0,0]})",
    R"({"t":233,"e":"turn","turn":3,"player":0})",
    R"({"t":233,"e":"msg","text":"プレーヤー2さんの番です。"})",
    R"({"t":253,"e":"roll","face":6,"backward":false})",
    R"({"t":260,"e":"pos","p":[10,3]})",
    R"({"t":268,"e":"pos","p":[11,3]})",
    R"({"t":276,"e":"pos","p":[12,3]})",
    R"({"t":284,"e":"pos","p":[13,3]})",
    R"({"t":292,"e":"pos","p":[14,3]})",
    R"({"t":300,"e":"land","square":15,"n":100})",
    R"({"t":300,"e":"msg","text":"プレーヤー2さんがゴールに到着しました!!"})",
    R"({"t":300,"e":"pos","p":[15,3]})",
    R"({"t":314,"e":"apply","n":100})",
    R"({"t":314,"e":"sound","id":101})",
    R"({"t":314,"e":"win","player":0})",
    R"({"t":314,"e":"msg","text":"プレーヤー2さんの優勝です!!"})",
};

// A final newline adds no empty element, so a log of n lines ended by newlines gives n strings.
// Empty text gives an empty list, and a last line without its newline is still returned.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The base is taken by value, so the extra arguments go onto a copy and the shared
// kShortGameOptions stays the same from test to test.
std::vector<std::string> With(std::vector<std::string> base, const std::vector<std::string>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// The short game's draws without the last `dropped` of them.
std::string ShortGameDrawsWithout(int dropped) {
    // Reading by words drops the grouping into lines, and the text comes back as one line with a
    // space after each draw. Tests that depend on line numbers therefore need a text of their own.
    std::ifstream in(kShortGame);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    // The file holds 200 + 14 + 1 + 2 * 5 = 225 draws, the last ten being r1 and r2 of the five
    // rolls. The count dropped must be from 0 to that total, as the subtraction is unsigned and
    // would wrap round.
    words.resize(words.size() - dropped);
    std::string text;
    for (const std::string& word : words) text += word + " ";
    return text;
}

TEST(GameLog, ShortGameFromDrawsIsLoggedAsTheRulesPlayIt) {
    const CommandRun run = RunCommand(With(kShortGameOptions, {"--trace", "--draws", kShortGame}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = Lines(run.out);
    // Going up to the longer of the two lists makes a log that stops early or runs on fail line by
    // line, with "(missing)" or "(extra)" standing for the absent side, and never indexes past an
    // end.
    for (std::size_t i = 0; i < std::max(lines.size(), kShortGameLog.size()); ++i) {
        EXPECT_EQ(i < lines.size() ? lines[i] : "(missing)", i < kShortGameLog.size() ? kShortGameLog[i] : "(extra)")
            << "line " << i + 1;
    }
    // Every line is a JSON object of its own.
    for (const std::string& line : lines) {
        const Json object = ReadJson(line);
        EXPECT_EQ(Keys(object).at(0), "t");
        EXPECT_EQ(Keys(object).at(1), "e");
    }
    // The same draws play the same game again.
    EXPECT_EQ(RunCommand(With(kShortGameOptions, {"--trace", "--draws", kShortGame})).out, run.out);
}

TEST(GameLog, ShortGameFromDrawsIsCountedAsPlayed) {
    // Four jobs are asked for on purpose: the timing checked below must still report 1 for this
    // single game. The expected numbers are tallied from kShortGameLog, so a change to the fixture
    // or the rules has to be carried into both tests.
    const CommandRun run = RunCommand(With(kShortGameOptions, {"--json", "--draws", kShortGame, "--jobs", "4"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json json = ReadJson(run.out);
    EXPECT_EQ(json.at("games").get<long long>(), 1);
    // The draws come from a file and not from a seed, so the report holds null for the seed and
    // the path under "draws".
    EXPECT_EQ(json.at("seed").is_null(), true);
    EXPECT_EQ(json.at("draws").get<std::string>(), kShortGame);
    EXPECT_EQ(json.at("wins").at(0).get<long long>(), 1);
    EXPECT_EQ(json.at("wins").at(1).get<long long>(), 0);
    // The second roll of seat 0, at tick 49, still belongs to turn 1, so the winning roll is made
    // in turn 3. 314 is the tick of the "win" line.
    EXPECT_EQ(json.at("turns").at("max").get<long long>(), 3);
    EXPECT_EQ(json.at("ticks").at("max").get<long long>(), 314);
    EXPECT_EQ(json.at("timing").at("jobs").get<long long>(), 1);
    // The five rolls are 2, 2, 3, 1 and 6. The sum checked after the single faces shows that no
    // other face was counted.
    const Json& rolls = json.at("rolls");
    EXPECT_EQ(rolls.at("2").get<long long>(), 2);
    EXPECT_EQ(rolls.at("3").get<long long>(), 1);
    EXPECT_EQ(rolls.at("1").get<long long>(), 1);
    EXPECT_EQ(rolls.at("6").get<long long>(), 1);
    EXPECT_EQ(Sum(rolls), 5);
    // The keys are the event numbers "n" of the "land" lines: squares 2, 4, 3 and 9 and the goal.
    // Square 8, reached by "四マス進む" and dealt event 28, is not a landing, so the sum stays at 5.
    for (const char* n : {"0", "3", "13", "7", "100"}) EXPECT_EQ(json.at("landed").at(n).get<long long>(), 1) << n;
    EXPECT_EQ(Sum(json.at("landed")), 5);
    // Only events with an "apply" line count here: 3, the move of four squares, and 100, the goal.
    // The other three landings have none.
    EXPECT_EQ(json.at("applied").at("3").get<long long>(), 1);
    EXPECT_EQ(json.at("applied").at("100").get<long long>(), 1);
    EXPECT_EQ(Sum(json.at("applied")), 2);
    // Event 7 was dealt to squares 1 and 9. The sum is 14 and not 15 because the goal square gets
    // no event from the deal.
    EXPECT_EQ(json.at("dealt").at("7").get<long long>(), 2);
    EXPECT_EQ(Sum(json.at("dealt")), 14);
}

TEST(GameLog, DrawsThatRunOutStopTheGameNamingTheTick) {
    // Without the last draw the final roll cannot be made: its die stops at
    // tick 253 and needs r2.
    const DrawsFileOnDisk file(ShortGameDrawsWithout(1));
    // Status 3 means that the draws were well formed but ended during play; a file refused before
    // play gives status 2, as the tests further down expect. The message names the 224 draws that
    // remain of the 225.
    const CommandRun traced = RunCommand(With(kShortGameOptions, {"--trace", "--draws", file.Path()}));
    EXPECT_EQ(traced.status, 3);
    EXPECT_NE(traced.err.find("ran out at tick 253"), std::string::npos) << traced.err;
    EXPECT_NE(traced.err.find("224 draws"), std::string::npos) << traced.err;
    // The last place where the line occurs must be exactly its own length before the end, so
    // nothing may follow it. The newline is a separate literal because a raw string would keep the
    // backslash and the n as two characters.
    EXPECT_EQ(traced.out.rfind(R"({"t":233,"e":"msg","text":"プレーヤー2さんの番です。"})" "\n"),
              traced.out.size() - std::string(R"({"t":233,"e":"msg","text":"プレーヤー2さんの番です。"})" "\n").size())
        << "the log goes up to the last tick that was played";

    // The trace keeps what was played up to the failure, but the JSON report is withheld
    // altogether: counts of an unfinished game must not reach standard output.
    const CommandRun counted = RunCommand(With(kShortGameOptions, {"--json", "--draws", file.Path()}));
    EXPECT_EQ(counted.status, 3);
    EXPECT_EQ(counted.out, "");
    EXPECT_NE(counted.err.find("ran out at tick 253"), std::string::npos) << counted.err;

    // A file without any draws is not a format error. It fails only when the first draw is asked
    // for, which is at tick 0, and so gives status 3 and not 2.
    const DrawsFileOnDisk empty("");
    const CommandRun none = RunCommand(With(kShortGameOptions, {"--draws", empty.Path()}));
    EXPECT_EQ(none.status, 3);
    EXPECT_NE(none.err.find("ran out at tick 0"), std::string::npos) << none.err;
}

TEST(GameLog, BadNumberInDrawsFileIsNamedByItsPlace) {
    const DrawsFileOnDisk file("0.5 0.25\n\n0.75 1 0.1\n");
    const CommandRun run = RunCommand(With(kShortGameOptions, {"--trace", "--draws", file.Path()}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "masumeguri: draws file '" + file.Path() +
                           "': number 4 (line 3) is '1', not a decimal number from 0 up to but not including 1\n");
}

TEST(DrawsFile, ReadsDecimalNumbersInZeroToOne) {
    // Tabs, a carriage return, blank lines and leading spaces all just separate numbers, and the
    // last number needs no newline after it. A missing leading zero and an exponent are both
    // accepted: .25 is 0.25 and 1e-3 is 0.001.
    std::istringstream good("0 0.5\t.25\r\n0.999999 1e-3\n\n  0.125");
    const DrawsFile read = ParseDraws(good);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.draws, (std::vector<double>{0, 0.5, 0.25, 0.999999, 0.001, 0.125}));

    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"x", "number 1 (line 1) is 'x'"},
             Case{"0.5 1", "number 2 (line 1) is '1'"},
             Case{"0.5\n-0.25", "number 2 (line 2) is '-0.25'"},
             Case{"0.5 +0.25", "number 2 (line 1) is '+0.25'"},
             Case{"0.5 0,25", "number 2 (line 1) is '0,25'"},
             Case{"0.5e", "number 1 (line 1) is '0.5e'"},
             Case{"nan", "number 1 (line 1) is 'nan'"},
             Case{"0.1 inf", "number 2 (line 1) is 'inf'"},
             Case{"0x0.8", "number 1 (line 1) is '0x0.8'"},
             Case{"0.1\n\n\n12345678901234567890123456789", "number 2 (line 4) is '123456789012345678901234...'"},
         }) {
        std::istringstream text(c.text);
        // rfind with position 0 can match only at the start, so this asks whether the error begins
        // with the expected text without pinning the explanation that follows it.
        EXPECT_EQ(ParseDraws(text).error.rfind(c.error, 0), 0u) << c.text << " gave " << ParseDraws(text).error;
    }
}

TEST(RecordedDraws, GiveTheRecordThenFailOnceThenGoOnFresh) {
    // The third argument is the seed of the draws that follow the record. The escape byte in the
    // name is there to be looked for in the message below.
    RecordedDraws random("game\x1b.draws", {0.5, 0.25}, 9);
    EXPECT_EQ(random.Next(), 0.5);
    EXPECT_EQ(random.Next(), 0.25);
    // A try block is used, not a throw assertion, because the wording of the message is checked
    // too. ADD_FAILURE is reached only if the call returns.
    try {
        random.Next();
        ADD_FAILURE() << "the draw past the record did not fail";
    } catch (const DrawsExhausted& error) {
        // The path is shown safely, as every message shows what it was given.
        EXPECT_STREQ(error.what(), "the draws file 'game\\x1b.draws' ran out after all its 2 draws");
    }
    // A game started after that plays on draws from the seed.
    SeededRandom fresh(9);
    // The first of these equals the first draw of SeededRandom(9), so the call that failed used up
    // none of the fresh draws.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(random.Next(), fresh.Next());
}

// Endless bytes, as /dev/zero gives them.
class EndlessBytes final : public std::streambuf {
public:
    explicit EndlessBytes(char byte) { std::fill(std::begin(block_), std::end(block_), byte); }
    // Counts bytes handed to the stream in whole blocks, not bytes the parser has looked at, so it
    // grows in steps of 4096.
    long long handedOut = 0;

protected:
    // Called when the get area is used up. It points the stream at the same block again and never
    // returns end of file, so a reader that waits for the end or for a space would not return.
    int_type underflow() override {
        handedOut += sizeof block_;
        setg(block_, block_, block_ + sizeof block_);
        // to_int_type keeps a byte such as 0xFF apart from the end-of-file value, which a plain
        // conversion from a signed char would not.
        return traits_type::to_int_type(block_[0]);
    }

private:
    char block_[4096];
};

TEST(DrawsFile, WordsLongerThanAnyNumberAreRefusedAsSoonAsRead) {
    // kLongestDraw counts the characters of the whole word, "0." included: 2 + 62 fives make 64,
    // which is still read. One more five, below, makes 65 and is refused although its value is in
    // range.
    const std::string longest = "0." + std::string(kLongestDraw - 2, '5');
    std::istringstream fits(longest + " 0.5");
    EXPECT_EQ(ParseDraws(fits).draws.size(), 2u);
    std::istringstream tooLong("0.5\n" + longest + "5 0.5");
    EXPECT_EQ(ParseDraws(tooLong).error,
              "number 2 (line 2) is more than 64 characters long ('0.5555555555555555555555...'), not a decimal "
              "number from 0 up to but not including 1");

    // A zero byte is not white space and 7 is a digit, so neither stream ever ends its first word.
    // Only the length limit can stop the parser.
    for (const char byte : {'\0', '7'}) {
        EndlessBytes bytes(byte);
        std::istream endless(&bytes);
        const DrawsFile read = ParseDraws(endless);
        EXPECT_EQ(read.error.rfind("number 1 (line 1) is more than 64 characters long ('", 0), 0u) << read.error;
        // 16384 bytes are four blocks of 4096, which leaves room for buffering but not for reading
        // on without end.
        EXPECT_LE(bytes.handedOut, 1 << 14) << "one read, not the whole endless file";
    }
    EndlessBytes zeros('\0');
    std::istream endless(&zeros);
    EXPECT_NE(ParseDraws(endless).error.find("('\\x00\\x00\\x00"), std::string::npos) << "bytes shown escaped";
}

TEST(DrawsFile, MoreDrawsThanAnyGameMakesAreRefused) {
    // Exactly the limit is allowed, and the newline after the last draw does not count as another.
    // The fourth draw, below, goes over it.
    std::istringstream three("0.1 0.2\n0.3\n");
    EXPECT_EQ(ParseDraws(three, 3).draws, (std::vector<double>{0.1, 0.2, 0.3}));
    std::istringstream four("0.1 0.2\n0.3\n0.4");
    const DrawsFile refused = ParseDraws(four, 3);
    EXPECT_EQ(refused.error, "more than 3 draws, more than any game makes");
    // A refusal gives back no draws at all, so a caller cannot go on to play with the first three.
    EXPECT_TRUE(refused.draws.empty());
    EXPECT_EQ(kMostDraws, 10'000'000u);
}

TEST(DrawsFile, FilesThatCannotBeReadAreNamedWithTheReason) {
    struct Case {
        const char* path;
        const char* error;
    };
    // These fail at different stages: the first path cannot be opened, the directory and the
    // process memory at offset 0 cannot be read, and /dev/zero reads well but holds one endless
    // word. The paths and the reasons are those of Linux.
    for (const Case& c : {Case{"/nonexistent/draws", "cannot read the draws file '/nonexistent/draws': No such file or directory"},
                          Case{"/", "cannot read the draws file '/': Is a directory"},
                          Case{"/proc/self/mem", "cannot read the draws file '/proc/self/mem': Input/output error"},
                          Case{"/dev/zero", "draws file '/dev/zero': number 1 (line 1) is more than 64 characters long"}}) {
        EXPECT_EQ(ReadDrawsFile(c.path).error.rfind(c.error, 0), 0u) << ReadDrawsFile(c.path).error;
        // The command must pass on the same message behind its own name, print nothing on standard
        // output and leave with status 2.
        const CommandRun run = RunCommand(With(kShortGameOptions, {"--draws", c.path}));
        EXPECT_EQ(run.status, 2) << c.path;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(std::string("masumeguri: ") + c.error, 0), 0u) << run.err;
    }
}

TEST(GameLog, SeededTraceLogsGameZeroOnly) {
    const CommandRun one = RunCommand({"--simulate", "1", "--seed", "12", "--trace", "--squares", "20"});
    // Three games on two jobs must print the very log of the single game: neither the later games
    // nor the sharing of work may show in the trace.
    const CommandRun three = RunCommand({"--simulate", "3", "--seed", "12", "--trace", "--squares", "20", "--jobs", "2"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, three.out);
    const std::vector<std::string> lines = Lines(one.out);
    ASSERT_GT(lines.size(), 10u);
    // Ticks never go back, and the game ends with its winner's tick.
    long long last = 0;
    std::string winLine;
    for (const std::string& line : lines) {
        const Json object = ReadJson(line);
        EXPECT_GE(object.at("t").get<long long>(), last);
        last = object.at("t").get<long long>();
        if (object.at("e").get<std::string>() == "win") winLine = line;
    }
    // This has to stop the test, since reading an empty string as JSON would throw. The line after
    // it needs only the same tick as the last line, because the winner's message still follows
    // "win".
    ASSERT_FALSE(winLine.empty());
    EXPECT_EQ(ReadJson(winLine).at("t").get<long long>(), last);
}

TEST(GameLog, ClockSeedOfATraceIsToldOnStandardError) {
    // With no --seed given, the seed differs from run to run, so the test has to learn it from
    // standard error before it can repeat the game.
    const CommandRun run = RunCommand({"--simulate", "1", "--trace", "--squares", "15"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.err.rfind("masumeguri: seed ", 0), 0u) << run.err;
    // "masumeguri: seed " is 17 characters, and one more is taken off for the closing newline. For
    // a four-digit seed the text is 22 long, and substr(17, 4) gives the digits. Anything else
    // written to standard error would end up in the seed.
    const std::string seed = run.err.substr(17, run.err.size() - 18);
    EXPECT_EQ(RunCommand({"--simulate", "1", "--trace", "--squares", "15", "--seed", seed}).out, run.out);
}

TEST(PlayGame, GameWithoutWinnerIsGivenUpAtTheTickLimit) {
    // Given up with its pieces at rest, on a board where a piece could
    // still win.
    SeededRandom random(3);
    // The last argument lowers the tick limit to 100. The limit does not cut a move short: play
    // goes on until the pieces are at rest, which must take fewer than kSettleTicks more ticks.
    const GameOutcome outcome = PlayGame(GameSetup{}, random, nullptr, nullptr, 100);
    EXPECT_EQ(outcome.end, GameOutcome::End::TickLimit);
    EXPECT_GE(outcome.ticks, 100);
    EXPECT_LT(outcome.ticks, 100 + kSettleTicks);
}

TEST(PlayGame, GameNobodyWatchesIsPlayedAsAWatchedOne) {
    // A game without a watcher writes no words; the same draws must give
    // the same game, and a watched game its messages.
    class MessageWatch final : public CallWatcher {
    public:
        void BeginCall(long long) override {}
        // Once set, the flag stays set, so a message line that is empty again at a later call does
        // not hide an earlier message.
        void EndCall(const Game& game) override { shown = shown || !game.screen().messageLine.empty(); }
        bool shown = false;
    };
    for (const GameSetup& setup : {GameSetup{}, GameSetup{2, 15, 0, false}, GameSetup{3, 20, 2, true}}) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(seed);
            Counts watchedCounts, unwatchedCounts;
            CountingObserver watchedCounter(watchedCounts), unwatchedCounter(unwatchedCounts);
            MessageWatch watch;
            // Two generators with the same seed, one for each game, so that neither game takes
            // draws from the other.
            SeededRandom watchedDraws(seed), unwatchedDraws(seed);
            const GameOutcome watched = PlayGame(setup, watchedDraws, &watchedCounter, &watch);
            const GameOutcome unwatched = PlayGame(setup, unwatchedDraws, &unwatchedCounter);
            EXPECT_TRUE(watch.shown);
            EXPECT_EQ(watched.end, unwatched.end);
            EXPECT_EQ(watched.ticks, unwatched.ticks);
            EXPECT_EQ(watched.turns, unwatched.turns);
            EXPECT_EQ(watchedCounts, unwatchedCounts);
            // If the next draws agree, both games have most likely used the same number of draws,
            // even where a difference would not show in the counts.
            EXPECT_EQ(watchedDraws.Next(), unwatchedDraws.Next());
        }
    }
}

TEST(GameLog, DrawsPathThatIsNotUtf8KeepsTheResultsValid) {
    // The name holds a byte that is not UTF-8, an escape and a bell. The process id keeps test
    // runs at the same time from using one file, which matters because copy_file fails if the
    // target exists.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("masu-draws-\xFF\x1B]0;x\x07-" + std::to_string(getpid()));
    std::filesystem::copy_file(kShortGame, path);
    const CommandRun json = RunCommand(With(kShortGameOptions, {"--json", "--draws", path.string()}));
    const CommandRun summary = RunCommand(With(kShortGameOptions, {"--draws", path.string()}));
    // The copy is removed before the first assertion, since a failed ASSERT returns from the test
    // and would leave it behind.
    std::filesystem::remove(path);
    ASSERT_EQ(json.status, 0) << json.err;
    // In the JSON the bad byte has become U+FFFD, while the escape and the bell come back as they
    // were. The summary, meant for a terminal, shows all three as \x escapes.
    EXPECT_NE(ReadJson(json.out).at("draws").get<std::string>().find("masu-draws-\xEF\xBF\xBD\x1B]0;x\x07-"),
              std::string::npos);
    EXPECT_NE(summary.out.find("masu-draws-\\xff\\x1b]0;x\\x07-"), std::string::npos) << summary.out;
}

}  // namespace
}  // namespace masu::sim::test
