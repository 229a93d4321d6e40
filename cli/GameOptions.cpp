#include "cli/GameOptions.h"

#include "cli/QtOptions.h"
#include "text/Utf8.h"

#include <charconv>

namespace masu::cli {
namespace {

std::string ParseSeed(GameOptions& options, const std::string& value) {
    std::uint64_t seed = 0;
    const char* end = value.data() + value.size();
    const auto [last, error] = std::from_chars(value.data(), end, seed);
    if (value.empty() || error != std::errc() || last != end)
        return "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
    options.seed = seed;
    return {};
}

}  // namespace

const std::vector<GameOption>& GameOptionTable() {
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
             if (v.empty()) return std::string("--draws needs the path of a draws file");
             o.drawsPath = v;
             return std::string();
         }},
    };
    return table;
}

ParsedOptions ParseGameOptions(int argc, const char* const* argv) {
    const SplitArguments split = SplitQtOptions(argc, argv, NamesOf(GameOptionTable()));
    std::vector<const char*> own;
    for (const std::string& argument : split.own) own.push_back(argument.c_str());
    ParsedOptions parsed;
    parsed.error = cli::Parse(static_cast<int>(own.size()), own.data(), GameOptionTable(), parsed.options,
                              "(try --help)");
    // A Qt option without its value is the last argument, after any other
    // bad one.
    if (parsed.error.empty()) parsed.error = split.error;
    parsed.options.qtArguments = split.qt;
    return parsed;
}

std::string GameUsageText(const Texts& texts) {
    std::vector<GameOption> table = GameOptionTable();
    for (GameOption& option : table) option.help = texts.Translate("help", option.help);
    // A catalogue's text reaches the terminal: it may move nothing there.
    return text::TerminalText(texts.Translate("help",
                           "Usage: masumeguri [OPTION]...\n"
                           "マスめぐり, a race board game for two to four players, people or computer.\n\nOptions:\n") +
           cli::HelpLines(table, 16) +
           texts.Translate("help",
                           "\n  masumeguri --simulate GAMES [OPTION]...\n"
                           "                  play GAMES games of computer seats without a window and show\n"
                           "                  their figures (masumeguri --simulate --help lists the options)\n") +
           texts.Translate("help",
                           "\nQt's standard options, such as -platform NAME or -style NAME, are passed to Qt.\n"));
}

}  // namespace masu::cli
