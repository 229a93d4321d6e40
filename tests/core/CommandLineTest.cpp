// Reading command lines: the game's options with Qt's split off, and the
// rules every table of options follows (prefixes, "--", repeats, values,
// messages that quote arguments safely).
#include "cli/CommandLine.h"
#include "cli/GameOptions.h"
#include "cli/QtOptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace masu::cli {
namespace {

using Words = std::vector<std::string>;

// The pointers borrow the strings inside `words`, so that vector must outlive the returned list
// and stay unchanged while it is in use. The program name takes the first place as in main(), and
// no null pointer closes the list, so its end is known by its size alone: "masumeguri" with
// {"--seed", "7"} gives three entries.
std::vector<const char*> Argv(const char* program, const Words& words) {
    std::vector<const char*> argv{program};
    for (const std::string& word : words) argv.push_back(word.c_str());
    return argv;
}

// Call sites may pass a braced list directly: the temporary lives until the whole call expression
// ends, so the borrowed pointers last through the parse. The count includes the program name, so a
// case without words is parsed with a count of 1.
ParsedOptions ParseGame(const Words& words) {
    const std::vector<const char*> argv = Argv("masumeguri", words);
    return ParseGameOptions(static_cast<int>(argv.size()), argv.data());
}

// A single loop compares every field for each case, so a row also proves that its words set
// nothing besides what it lists. An empty row shows what a bare start of the game gives.
TEST(GameCommandLine, ReadsOptionsAndHandsQtItsOwn) {
    struct Case {
        Words words;
        // Empty means that the option did not come, which differs from a seed of 0: "--s=0" must
        // give 0, not an empty value.
        std::optional<std::uint64_t> seed;
        std::optional<std::string> draws;
        bool help;
        bool version;
        // Qt's words in the form they are handed on: one dash, with the value as a word of its
        // own. "--platform=offscreen" therefore becomes "-platform", "offscreen". The exception
        // among the cases is "-qmljsdebugger=...", which keeps its value in the same word.
        Words qt;
    };
    // An option that needs a value takes the next word whatever it looks like, and this holds for
    // Qt's options too. In {"--draws", "-style", "-style", "--draws"} the first "-style" is the
    // path for --draws; the second is Qt's option, which takes the last "--draws" as its value.
    // Reading must therefore go from left to right, for a search for known names would take values
    // for options.
    const Case cases[] = {
        {{}, {}, {}, false, false, {}},
        {{"--seed", "7"}, 7, {}, false, false, {}},
        {{"--seed=7"}, 7, {}, false, false, {}},
        {{"--se", "7"}, 7, {}, false, false, {}},  // a prefix only --seed has
        {{"--s=0"}, 0, {}, false, false, {}},
        {{"--dr", "a b"}, {}, "a b", false, false, {}},
        {{"--draws=--seed"}, {}, "--seed", false, false, {}},
        {{"--draws", "--seed"}, {}, "--seed", false, false, {}},  // a value, not an option
        {{"-h"}, {}, {}, true, false, {}},
        {{"--he"}, {}, {}, true, false, {}},  // "--h" could be --help or --host
        {{"--help", "-h", "--help"}, {}, {}, true, false, {}},  // a switch may come again
        {{"--v", "--help"}, {}, {}, true, true, {}},
        {{"--"}, {}, {}, false, false, {}},
        {{"--seed", "3", "--"}, 3, {}, false, false, {}},
        {{"-platform", "offscreen"}, {}, {}, false, false, {"-platform", "offscreen"}},
        {{"--platform", "offscreen", "--seed", "1"}, 1, {}, false, false, {"-platform", "offscreen"}},
        {{"--platform=offscreen"}, {}, {}, false, false, {"-platform", "offscreen"}},
        {{"-style=fusion", "-reverse", "--seed=2", "-display", ":1"},
         2, {}, false, false, {"-style", "fusion", "-reverse", "-display", ":1"}},
        {{"-qwindowtitle", "--seed", "--seed", "4"}, 4, {}, false, false, {"-qwindowtitle", "--seed"}},
        {{"--draws", "-style", "-style", "--draws"}, {}, "-style", false, false, {"-style", "--draws"}},
        {{"--dr", "--platform", "-reverse"}, {}, "--platform", false, false, {"-reverse"}},
        {{"-qmljsdebugger=port:1234,block", "-widgetcount", "-nograb"},
         {}, {}, false, false, {"-qmljsdebugger=port:1234,block", "-widgetcount", "-nograb"}},
        {{"-title", "マスめぐり", "-geometry", "800x600+0+0"},
         {}, {}, false, false, {"-title", "マスめぐり", "-geometry", "800x600+0+0"}},
    };
    for (const Case& c : cases) {
        // The cases share the expectations below, so the words are attached to a failure to tell
        // which row broke.
        SCOPED_TRACE(::testing::PrintToString(c.words));
        const ParsedOptions parsed = ParseGame(c.words);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.seed, c.seed);
        EXPECT_EQ(parsed.options.drawsPath, c.draws);
        EXPECT_EQ(parsed.options.help, c.help);
        EXPECT_EQ(parsed.options.version, c.version);
        EXPECT_EQ(parsed.options.qtArguments, c.qt);
    }
}

// The messages are compared whole, so their wording, the quoting and the closing hint are all part
// of what is tested. Changing a text in the options' code means changing it here.
TEST(GameCommandLine, RefusesWithOneLineNamingTheArgument) {
    struct Case {
        Words words;
        // Empty where the words are accepted, as for a lone "--", which ends the options and
        // leaves nothing after it to refuse.
        std::string error;
    };
    // 18446744073709551615 is the largest 64-bit unsigned number, so the value one above it must
    // be refused rather than wrap round to 0. Quoted arguments are cut at 80 characters: two
    // dashes and 200 x's show as the dashes, 78 x's and "...". Control bytes appear as \x escapes,
    // also when UTF-8 spells the control character in two bytes (c2 9b), while printable text such
    // as マス stays as it is. The literals are split after \x9b because the digit behind it would
    // otherwise join the escape.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate' (try --help)"},
        {{"--frob=1"}, "unknown option '--frob=1' (try --help)"},
        {{"-x"}, "unknown option '-x' (try --help)"},
        {{"-seed", "1"}, "unknown option '-seed' (try --help)"},
        {{"-hx"}, "unknown option '-x' in '-hx' (try --help)"},
        {{"--"}, ""},
        {{"stray"}, "unexpected argument 'stray' (try --help)"},
        {{"-"}, "unexpected argument '-' (try --help)"},
        {{"--", "--seed", "1"}, "unexpected argument '--seed' (try --help)"},
        {{"--seed", "1", "--", "x"}, "unexpected argument 'x' (try --help)"},
        {{"--", "-platform", "offscreen"}, "unexpected argument '-platform' (try --help)"},
        {{"--seed"}, "--seed needs a value N"},
        {{"--se"}, "--seed needs a value N"},
        {{"--draws"}, "--draws needs a value FILE"},
        {{"--draws="}, "--draws needs the path of a draws file"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--he=yes"}, "--help takes no value"},
        {{"--seed", "1", "--seed", "2"}, "--seed given twice"},
        {{"--seed=1", "--se", "1"}, "--seed given twice"},
        {{"--draws", "a", "--draws=a"}, "--draws given twice"},
        {{"--seed", "x", "--seed", "2"}, "--seed needs a whole number from 0 to 18446744073709551615, not 'x'"},
        {{"--seed=-1"}, "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "18446744073709551616"},
         "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        // The first bad argument is the one told.
        {{"--seed", "x", "--frob"}, "--seed needs a whole number from 0 to 18446744073709551615, not 'x'"},
        {{"--frob", "--seed", "x"}, "unknown option '--frob' (try --help)"},
        {{"--frob", "-platform"}, "unknown option '--frob' (try --help)"},
        {{"--seed", "-reverse"}, "--seed needs a whole number from 0 to 18446744073709551615, not '-reverse'"},
        {{"--se", "--", "-reverse"}, "--seed needs a whole number from 0 to 18446744073709551615, not '--'"},
        {{"-platform"}, "-platform needs a value NAME"},
        {{"--seed", "1", "--style"}, "--style needs a value NAME"},
        {{"-qmljsdebugger"}, "unknown option '-qmljsdebugger' (try --help)"},
        {{"-reverse=1"}, "unknown option '-reverse=1' (try --help)"},
        // What the line quotes can neither move the cursor nor run on.
        {{"--\x1b]0;pwned\x07"}, "unknown option '--\\x1b]0;pwned\\x07' (try --help)"},
        {{"\x9b" "2J"}, "unexpected argument '\\x9b2J' (try --help)"},
        {{"-\x1b"}, "unknown option '-\\x1b' (try --help)"},
        {{"--seed", "\xc2\x9b" "1"}, "--seed needs a whole number from 0 to 18446744073709551615, not '\\xc2\\x9b1'"},
        {{"--" + std::string(200, 'x')}, "unknown option '--" + std::string(78, 'x') + "...' (try --help)"},
        {{"マス"}, "unexpected argument 'マス' (try --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        // Just the message counts here; what the options hold after a refused line is left open.
        EXPECT_EQ(ParseGame(c.words).error, c.error);
    }
}

// First the two lines that work, one for a host and one for a joined window, then the combinations
// and values that are refused.
TEST(GameCommandLine, ReadsTheHostsAndTheJoinedWindowsOptions) {
    const ParsedOptions host = ParseGame({"--host", "--port", "0", "--listen", "127.0.0.1", "--players", "man,com,man",
                                          "--track", "15", "--difficulty", "hard", "--pace", "fast", "--seed", "3",
                                          "--rooms", "4"});
    // Stops here on a refused line, since the options would then say nothing useful and the checks
    // below would only bury the message.
    ASSERT_EQ(host.error, "");
    EXPECT_TRUE(host.options.host);
    // 0 lies inside the accepted range of 0 to 65535 and must not be mistaken for a missing value.
    EXPECT_EQ(host.options.port, 0);
    EXPECT_EQ(host.options.listen, "127.0.0.1");
    // One entry for each seat, true for a computer, so "man,com,man" becomes false, true, false.
    EXPECT_EQ(host.options.players, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(host.options.track, 15);
    // Words turn into their place in the list that the error message gives: hard is the third of
    // easy, normal and hard, hence 2.
    EXPECT_EQ(host.options.difficulty, 2);
    // Counted in the order fast, normal, slow, so the fastest pace has the lowest number.
    EXPECT_EQ(host.options.pace, 0);
    EXPECT_EQ(host.options.seed, 3u);
    EXPECT_EQ(host.options.rooms, 4);
    const ParsedOptions join = ParseGame({"--join", "ws://[::1]:5000/abc", "--player", "4"});
    ASSERT_EQ(join.error, "");
    EXPECT_EQ(join.options.join, "ws://[::1]:5000/abc");
    // Seats count from 1 on the command line and from 0 in the options: 4 becomes 3, and 5 is
    // refused.
    EXPECT_EQ(join.options.player, 3);

    // Some rows fail on a value and others on options that do not fit together although each is
    // fine by itself: "--track 20" has a good value but sets up nothing without --host, whereas
    // "--host --track 16" names a host and fails on the number. Adding --host also made "--h"
    // ambiguous, so help needs at least "--he" or the letter -h.
    const std::pair<Words, std::string> bad[] = {
        {{"--host", "--join", "ws://a:1/b"}, "--host and --join cannot go together"},
        {{"--port", "1"}, "--port, --listen, --players, --track, --difficulty, --pace and --rooms set up games for --host"},
        {{"--rooms", "2"}, "--port, --listen, --players, --track, --difficulty, --pace and --rooms set up games for --host"},
        {{"--host", "--rooms", "0"}, "--rooms needs a number from 1 to 256, not '0'"},
        {{"--host", "--rooms", "2", "--draws", "x"}, "--draws plays one recorded game: it goes with one room"},
        {{"--track", "20"}, "--port, --listen, --players, --track, --difficulty, --pace and --rooms set up games for --host"},
        {{"--player", "1"}, "--player chooses a seat of the game --join joins"},
        {{"--join", "ws://a:1/b", "--seed", "1"},
         "a joined window plays the host's draws: --seed and --draws go with --host"},
        {{"--host", "--port", "65536"}, "--port needs a port number from 0 to 65535, not '65536'"},
        {{"--host", "--players", "man"}, "--players needs 2 to 4 seats, each man or com, separated by commas, not 'man'"},
        {{"--host", "--players", "man,,com"},
         "--players needs 2 to 4 seats, each man or com, separated by commas, not 'man,,com'"},
        {{"--host", "--players", "man,man,man,man,com"},
         "--players needs 2 to 4 seats, each man or com, separated by commas, not 'man,man,man,man,com'"},
        {{"--host", "--track", "16"}, "--track needs 15, 20, 25 or 30, not '16'"},
        {{"--host", "--difficulty", "1"}, "--difficulty needs easy, normal or hard, not '1'"},
        {{"--host", "--pace", "quick"}, "--pace needs fast, normal or slow, not 'quick'"},
        {{"--join", "ws://a:1/b", "--player", "5"}, "--player needs a seat from 1 to 4, not '5'"},
        {{"--join="}, "--join needs an invitation"},
        {{"--h"}, "option '--h' is ambiguous: it could be --help or --host"},
    };
    for (const auto& [words, error] : bad) {
        SCOPED_TRACE(::testing::PrintToString(words));
        EXPECT_EQ(ParseGame(words).error, error);
    }
}

// The value is looked up in the list that the parser has already split off, so this covers both
// steps together: the rewriting to one dash and the walk through options and their values.
TEST(GameCommandLine, TellsTheValueQtTakesForAnOption) {
    struct Case {
        Words words;
        // Empty when Qt is given no platform, even if the word "-platform" stands somewhere in the
        // list.
        std::optional<std::string> platform;
    };
    // In {"-qwindowtitle", "-platform", "-reverse"} the second word is the title, so no platform
    // is chosen. "-qmljsdebugger=port:1" already holds its value, so the word after it is an
    // option again: "-style", which then takes "-platform" as its value.
    const Case cases[] = {
        {{}, {}},
        {{"-platform", "offscreen"}, "offscreen"},
        {{"--platform=vnc", "-platform", "offscreen:size=800x600"}, "offscreen:size=800x600"},  // the last, as in Qt
        {{"-qwindowtitle", "-platform", "-reverse"}, {}},  // a title, not an option
        {{"-qmljsdebugger=port:1", "-style", "-platform"}, {}},
        {{"-reverse", "-platform", "xcb", "-display", ":1"}, "xcb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        const ParsedOptions parsed = ParseGame(c.words);
        ASSERT_EQ(parsed.error, "");
        // The lookup has to step over each option together with its value; finding the word
        // "-platform" anywhere would give "-reverse" as the platform in the title case.
        EXPECT_EQ(QtValue(parsed.options.qtArguments, "-platform"), c.platform);
    }
}

// A table with an option whose name begins another's, as --line and --lines.
struct Lines {
    // Each applied option appends "name=value", and a switch appends its name with nothing after
    // the sign, so the list shows order and repeats as well as values.
    std::vector<std::string> given;
};

// The names are chosen to collide: "--line" begins "--lines", and "--li" begins three of the four.
// An empty value name marks a switch, and two of the rows also have a letter.
const std::vector<Option<Lines>>& LineTable() {
    const auto keep = [](const char* name) {
        // The pointer is captured by value and points to a string literal, so it stays valid for
        // as long as the table does, long after `keep` itself is gone.
        return [name](Lines& o, const std::string& v) {
            o.given.push_back(std::string(name) + "=" + v);
            // An empty string reports that the value was accepted; a text here would be the error.
            return std::string();
        };
    };
    // Built once, so a row number found through one call fits the table of the next. The order of
    // the rows shows outside too: it is the order of the names in an "ambiguous" message and of
    // the lines of the help.
    static const std::vector<Option<Lines>> table{
        {"--line", "N", "one line", keep("line"), "a line's number"},
        {"--lines", "N", "some lines", keep("lines")},
        {"--list", "", "list them", keep("list"), "", 'l'},
        {"--verbose", "", "say more", keep("verbose"), "", 'v'},
    };
    return table;
}

TEST(CommandLine, ExactNamesWinOverLongerOnesAndPrefixesMustBeTheirsAlone) {
    struct Case {
        Words words;
        Words given;  // in the order applied
        std::string error;
    };
    // "--line" fits two names but is one of them exactly, so it wins; "--lin" is neither and is
    // refused. Letters in a bundle are applied one by one: "-lx" applies l, then stops at x, which
    // is why `given` holds "list=" beside an error. A repeated value option is refused before it
    // is applied, so "line=1" stands there once, while the switch --verbose may be applied twice.
    const Case cases[] = {
        {{"--line", "1"}, {"line=1"}, ""},
        {{"--lines", "2"}, {"lines=2"}, ""},
        {{"--line=1", "--lines=2"}, {"line=1", "lines=2"}, ""},
        {{"--v", "-lv", "--li"}, {"verbose=", "list=", "verbose="}, "option '--li' is ambiguous: it could be --line, --lines or --list"},
        {{"--v", "-lv"}, {"verbose=", "list=", "verbose="}, ""},
        {{"--lin=3"}, {}, "option '--lin' is ambiguous: it could be --line or --lines"},
        {{"--l"}, {}, "option '--l' is ambiguous: it could be --line, --lines or --list"},
        {{"--line"}, {}, "--line needs a value N: a line's number"},
        {{"--lines"}, {}, "--lines needs a value N"},
        {{"--line", "1", "--line", "1"}, {"line=1"}, "--line given twice"},
        {{"-l", "--", "-v"}, {"list="}, "unexpected argument '-v' (in a test)"},
        {{"-lx"}, {"list="}, "unknown option '-x' in '-lx' (in a test)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        const std::vector<const char*> argv = Argv("test", c.words);
        Lines lines;
        // The last argument is the caller's hint. It closes the messages on unknown options and
        // stray arguments, but not those on ambiguous names, missing values or repeats.
        EXPECT_EQ(Parse(static_cast<int>(argv.size()), argv.data(), LineTable(), lines, "(in a test)"), c.error);
        EXPECT_EQ(lines.given, c.given);  // what came before the bad argument
    }
}

// This asks about one word alone, without parsing a line. A word counts when it stands for exactly
// one row: "--lis" does, "--li" fits three, and "-lv" holds two letters.
TEST(CommandLine, NamesAnOptionByNamePrefixOrLetter) {
    struct Case {
        const char* argument;
        const char* option;  // null: none
    };
    // "--line=4" names its option because --line takes a value; "--list=1" names none because
    // --list is a switch.
    const Case cases[] = {
        {"--line", "--line"}, {"--lines", "--lines"}, {"--line=4", "--line"}, {"--lis", "--list"},
        {"-l", "--list"},     {"--li", nullptr},      {"--list=1", nullptr},  {"-lv", nullptr},
        {"--", nullptr},      {"-", nullptr},         {"list", nullptr},      {"--x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // The answer is a row number, not a pointer or a name, so the temporary list of names may
        // go as soon as the call returns.
        const std::optional<std::size_t> row = NamedOption(c.argument, NamesOf(LineTable()));
        EXPECT_EQ(row ? LineTable()[*row].name : "none", c.option ? c.option : "none");
    }
}

TEST(CommandLine, ReadingAgainStartsAfresh) {
    // A reading left in the middle of "-lv" must not leak into the next.
    Lines first;
    const Words bad{"-lvx", "-v"};
    const std::vector<const char*> stopped = Argv("test", bad);
    // 3 counts the program name and both words. The reading stops at x, in the middle of the first
    // word, with "-v" still unread.
    EXPECT_NE(Parse(3, stopped.data(), LineTable(), first, ""), "");
    Lines second;
    const Words good{"-v", "--line", "5"};
    const std::vector<const char*> argv = Argv("test", good);
    EXPECT_EQ(Parse(4, argv.data(), LineTable(), second, ""), "");
    // A place remembered from "-lvx" would show up here as a missing or an additional entry.
    EXPECT_EQ(second.given, (Words{"verbose=", "line=5"}));
    // The caller's list stays in its order.
    const Words outOfOrder{"x", "-l"};
    const std::vector<const char*> mixed = Argv("test", outOfOrder);
    // The stray word stands before the option, the order that a permuting reader such as GNU
    // getopt rearranges. Both lists hold pointers, so the comparison is by address and notices any
    // swap.
    std::vector<const char*> copy = mixed;
    Lines third;
    Parse(3, copy.data(), LineTable(), third, "");
    EXPECT_EQ(copy, mixed);
}

TEST(CommandLine, HelpShowsTheLetterBesideTheName) {
    // Names are padded to 14 columns after the indent of two: "--line N" has 8 characters and gets
    // 6 spaces. "-v, --verbose" has 13 and still gets two spaces, so its text starts one column
    // further right than the others.
    EXPECT_EQ(HelpLines(LineTable(), 14),
              "  --line N      one line\n"
              "  --lines N     some lines\n"
              "  -l, --list    list them\n"
              "  -v, --verbose  say more\n");
}

}  // namespace
}  // namespace masu::cli
