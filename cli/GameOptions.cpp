/*
 * Turns the game's command line into a GameOptions and writes the text of --help, both from the
 * same table of rows. ParseGameOptions takes Qt's options out first, then has the row of each
 * option given check and store its value, and last checks that the options fit together. The
 * stages share one error line, and a later stage fills it only while it is still empty. A row's
 * function answers with an empty string for a good value; a message ends the parse, with the
 * values before it already stored.
 */
#include "cli/GameOptions.h"

#include "cli/QtOptions.h"
#include "text/Utf8.h"

#include "engine/SetupForm.h"

#include <algorithm>
#include <charconv>

namespace masu::cli {
namespace {

// The message holds the value unchanged between single quotes, because ShowingValue searches for
// exactly that text to make it printable and cut it. The other rows that quote a value keep the
// same form.
std::string ParseSeed(GameOptions& options, const std::string& value) {
    std::uint64_t seed = 0;
    const char* end = value.data() + value.size();
    const auto [last, error] = std::from_chars(value.data(), end, seed);
    // The whole text must be digits: from_chars skips no space and takes no sign for an unsigned
    // number, so "-1" and "+7" fail. "7x" fails because the reading stops before the end, and
    // 18446744073709551616 is reported as out of range instead of wrapping to 0.
    if (value.empty() || error != std::errc() || last != end)
        return "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
    options.seed = seed;
    return {};
}

// "man,com,man": two to four seats, each played by a person or the computer.
std::string ParsePlayers(GameOptions& options, const std::string& value) {
    std::vector<bool> com;
    bool good = true;
    // Running while `at` is still equal to the size lets a trailing comma count as an empty, bad
    // word. "man,com" has 7 characters: the words start at 0 and 4, then `at` becomes 8 and the
    // loop ends. "man," has 4, so the word at 4 is empty and the list is refused.
    for (std::size_t at = 0; good && at <= value.size();) {
        const std::size_t comma = std::min(value.find(',', at), value.size());
        const std::string word = value.substr(at, comma - at);
        good = word == "man" || word == "com";
        com.push_back(word == "com");
        at = comma + 1;
    }
    // The seats are counted only after the loop. A bad word has been pushed as a seat too, so the
    // count alone proves nothing and `good` must be tested with it.
    if (!good || com.size() < static_cast<std::size_t>(kMinPlayers) || com.size() > static_cast<std::size_t>(kMaxPlayers))
        return "--players needs 2 to 4 seats, each man or com, separated by commas, not '" + value + "'";
    options.players = com;
    return {};
}

// The index of `value` among `words`, or none.
std::optional<int> WordIndex(const std::string& value, std::initializer_list<const char*> words) {
    // The position is what gets stored, so the order of the words in a call is part of the
    // setting: "slow" among fast, normal, slow gives 2. Only the exact word matches, not a prefix
    // or other capitals.
    int index = 0;
    for (const char* word : words) {
        if (value == word) return index;
        ++index;
    }
    return std::nullopt;
}

// The first option given that needs another which is not, as a message.
std::string CheckCombination(const GameOptions& o) {
    if (o.host && o.join) return "--host and --join cannot go together";
    // This asks whether the options were given, not what they hold: "--port 0" and "--difficulty
    // easy", which stores 0, need --host as well.
    if (!o.host && (o.port || o.listen || o.players || o.track || o.difficulty || o.pace || o.rooms))
        return "--port, --listen, --players, --track, --difficulty, --pace and --rooms set up games for --host";
    // A missing --rooms counts as one room, so --draws passes alone or with "--rooms 1" and is
    // refused with "--rooms 2".
    if (o.rooms.value_or(1) > 1 && o.drawsPath) return "--draws plays one recorded game: it goes with one room";
    if (!o.join && o.player) return "--player chooses a seat of the game --join joins";
    if (o.host && o.logPath) return "--log is written by a window: the host without one writes none";
    if (o.join && (o.seed || o.drawsPath)) return "a joined window plays the host's draws: --seed and --draws go with --host";
    return {};
}

}  // namespace

const std::vector<GameOption>& GameOptionTable() {
    // Built on the first call and kept until the program ends, so the row numbers found while
    // reading arguments still fit when Parse applies them. The help is stored untranslated;
    // GameUsageText translates it.
    static const std::vector<GameOption> table{
        {"--help", "", Listed("help", "show this help and exit"),
         [](GameOptions& o, const std::string&) { o.help = true; return std::string(); }, "", 'h'},
        {"--version", "", Listed("help", "show the version and exit"),
         [](GameOptions& o, const std::string&) { o.version = true; return std::string(); }},
        {"--seed", "N", Listed("help", "seed the dice and the board with N instead of the clock, to play the same game again"),
         ParseSeed},
        {"--draws", "FILE", Listed("help", "take every draw of the dice and the board from FILE, numbers in [0, 1) as --simulate "
                        "--draws reads them, to play a recorded game again"),
         [](GameOptions& o, const std::string& v) {
             // "--draws=" gives an option whose value is empty, so this is tested before the path
             // is stored.
             if (v.empty()) return std::string("--draws needs the path of a draws file");
             o.drawsPath = v;
             return std::string();
         }},
        {"--host", "", Listed("help", "host a game for players who join from other machines, without a window; "
                                      "prints the invitation to pass on"),
         [](GameOptions& o, const std::string&) { o.host = true; return std::string(); }},
        {"--port", "N", Listed("help", "the port --host listens on (default: any free port)"),
         [](GameOptions& o, const std::string& v) {
             // The result is stored and tested in one go: 65536 does not fit the type, leaves the
             // port empty and brings the message. 0 is a port given, not a missing one.
             o.port = WholeNumber<std::uint16_t>(v, 0, 65535);
             return o.port ? std::string() : "--port needs a port number from 0 to 65535, not '" + v + "'";
         }},
        {"--listen", "ADDRESS", Listed("help", "the address --host listens on and invites to (default: every address)"),
         [](GameOptions& o, const std::string& v) {
             // An empty address is stored as well, so the options count only when the parse ends
             // without an error.
             o.listen = v;
             return v.empty() ? std::string("--listen needs an address") : std::string();
         }},
        {"--players", "LIST", Listed("help", "the hosted game's seats, each man or com: man,man,com (default: man,man)"),
         ParsePlayers},
        {"--track", "N", Listed("help", "the hosted game's track length: 15, 20, 25 or 30 (default: 30)"),
         [](GameOptions& o, const std::string& v) {
             const auto& ways = SetupForm::WayEntries();
             // The text itself is compared, so "020" is refused although it is the number 20, and
             // stoi sees nothing but an entry of the setup form.
             if (std::find(ways.begin(), ways.end(), v) == ways.end())
                 return "--track needs 15, 20, 25 or 30, not '" + v + "'";
             o.track = std::stoi(v);
             return std::string();
         }},
        {"--difficulty", "LEVEL", Listed("help", "the hosted game's difficulty: easy, normal or hard (default: normal)"),
         [](GameOptions& o, const std::string& v) {
             o.difficulty = WordIndex(v, {"easy", "normal", "hard"});
             return o.difficulty ? std::string() : "--difficulty needs easy, normal or hard, not '" + v + "'";
         }},
        {"--pace", "SPEED", Listed("help", "the hosted game's speed: fast, normal or slow (default: normal)"),
         [](GameOptions& o, const std::string& v) {
             o.pace = WordIndex(v, {"fast", "normal", "slow"});
             return o.pace ? std::string() : "--pace needs fast, normal or slow, not '" + v + "'";
         }},
        {"--rooms", "N", Listed("help", "how many rooms --host keeps, 1 to 256, each a game of its own with its own invitation (default: 1)"),
         [](GameOptions& o, const std::string& v) {
             // The limit is written out in the help and the message too; a change of kMostRooms
             // has to reach both.
             o.rooms = WholeNumber<int>(v, 1, kMostRooms);
             return o.rooms ? std::string() : "--rooms needs a number from 1 to 256, not '" + v + "'";
         }},
        {"--join", "INVITATION", Listed("help", "join a hosted game by its invitation, ws://HOST:PORT/CODE, and play "
                                               "one of its seats in the window"),
         [](GameOptions& o, const std::string& v) {
             o.join = v;
             return v.empty() ? std::string("--join needs an invitation") : std::string();
         }},
        {"--player", "N", Listed("help", "the seat --join asks for, 1 to 4 (default: the first free one)"),
         [](GameOptions& o, const std::string& v) {
             const auto seat = WholeNumber<int>(v, 1, kMaxPlayers);
             // Seats count from 1 on the command line and from 0 in the options: "--player 4" is
             // stored as 3.
             if (seat) o.player = *seat - 1;
             return seat ? std::string() : "--player needs a seat from 1 to 4, not '" + v + "'";
         }},
        {"--log", "FILE", Listed("help", "write the log of each game the window hosts or joins over the network to "
                                         "FILE: every screen the host sends, one message a line"),
         [](GameOptions& o, const std::string& v) {
             o.logPath = v;
             return v.empty() ? std::string("--log needs a file") : std::string();
         }},
    };
    return table;
}

ParsedOptions ParseGameOptions(int argc, const char* const* argv) {
    const SplitArguments split = SplitQtOptions(argc, argv, NamesOf(GameOptionTable()));
    std::vector<const char*> own;
    // These pointers lead into the strings of `split`, which must stay unchanged until Parse is
    // done. The first one is the program's name, which Parse skips.
    for (const std::string& argument : split.own) own.push_back(argument.c_str());
    ParsedOptions parsed;
    parsed.error = cli::Parse(static_cast<int>(own.size()), own.data(), GameOptionTable(), parsed.options,
                              "(try --help)");
    // A Qt option without its value is the last argument, after any other
    // bad one.
    if (parsed.error.empty()) parsed.error = split.error;
    // Checked only after a clean reading: with options missing after a bad argument, the
    // combination could be blamed for the wrong reason.
    if (parsed.error.empty()) parsed.error = CheckCombination(parsed.options);
    parsed.options.qtArguments = split.qt;
    return parsed;
}

// The widest left column, "  --difficulty LEVEL", has 20 characters, so a width of 21 lines up the
// help of every row. A wider one would not be cut but would push its own help to the right.
std::string GameUsageText(const Texts& texts) {
    // A copy, since the shared table must keep the untranslated help for a later call with other
    // texts.
    std::vector<GameOption> table = GameOptionTable();
    for (GameOption& option : table) option.help = texts.Translate("help", option.help);
    // A catalogue's text reaches the terminal: it may move nothing there.
    return text::TerminalText(texts.Translate("help",
                           "Usage: masumeguri [OPTION]...\n"
                           "マスめぐり, a race board game for two to four players, people or computer.\n\nOptions:\n") +
           cli::HelpLines(table, 21) +
           texts.Translate("help",
                           "\n  masumeguri --simulate GAMES [OPTION]...\n"
                           "                  play GAMES games of computer seats without a window and show\n"
                           "                  their figures (masumeguri --simulate --help lists the options)\n") +
           texts.Translate("help",
                           "\nQt's standard options, such as -platform NAME or -style NAME, are passed to Qt.\n"));
}

}  // namespace masu::cli
