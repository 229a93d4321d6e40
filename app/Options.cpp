/*
 * Turns the command line into an Options value or one error text, and builds the help from the
 * same table. ParseOptions finds each word's row by name, works out its value and passes it to the
 * row's apply, which writes into Options and returns an empty string on success. UsageText walks
 * the same rows, so a row added to the table is both parsed and listed.
 */
#include "app/Options.h"

#include <charconv>

namespace masu::app {
namespace {

std::string ParseSeed(Options& options, const std::string& value) {
    std::uint64_t seed = 0;
    const char* end = value.data() + value.size();
    // For an unsigned type from_chars takes no sign, blank or 0x prefix. "12x" fails because last
    // stops at the x, and 18446744073709551616 fails as out of range.
    const auto [last, error] = std::from_chars(value.data(), end, seed);
    if (value.empty() || error != std::errc() || last != end)
        return "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
    options.seed = seed;
    return {};
}

}  // namespace

// Built on the first call and handed out by modifiable reference, so a caller's change shows in
// later parsing and help. ParseOptions holds a pointer into the vector while apply runs, so an
// apply must not add or remove rows.
std::vector<OptionSpec>& OptionTable() {
    static std::vector<OptionSpec> table{
        {"--help", "", "show this help and exit",
         [](Options& o, const std::string&) { o.help = true; return std::string(); }},
        {"--version", "", "show the version and exit",
         [](Options& o, const std::string&) { o.version = true; return std::string(); }},
        {"--seed", "N", "seed the dice and the board with N instead of the clock, to play the same game again",
         ParseSeed},
        {"--draws", "FILE", "take every draw of the dice and the board from FILE, numbers in [0, 1) as --simulate --draws reads them, to play a recorded game again",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--draws needs the path of a draws file");
             o.drawsPath = v;
             return std::string();
         }},
    };
    return table;
}

ParsedOptions ParseOptions(int argc, const char* const* argv) {
    ParsedOptions parsed;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Only the first '=' splits: "--draws=a=b" gives the path "a=b". Without one, npos keeps
        // the whole word as the name.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionSpec* entry = nullptr;
        for (const OptionSpec& candidate : OptionTable())
            if (candidate.name == name) entry = &candidate;
        if (entry == nullptr) {
            parsed.error = "unknown option '" + argument + "' (try --help)";
            return parsed;
        }
        std::string value;
        if (entry->valueName.empty()) {
            if (equals != std::string::npos) {
                parsed.error = name + " takes no value";
                return parsed;
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next word is taken whatever it looks like: "--seed --help" hands "--help" to
            // ParseSeed, which refuses it.
            value = argv[++i];
        } else {
            parsed.error = name + " needs a value " + entry->valueName;
            return parsed;
        }
        parsed.error = entry->apply(parsed.options, value);
        if (!parsed.error.empty()) return parsed;
    }
    return parsed;
}

std::string UsageText() {
    std::string text =
        "Usage: masumeguri [OPTION]...\n"
        "マスめぐり, a race board game for two to four players, people or computer.\n\nOptions:\n";
    for (const OptionSpec& entry : OptionTable()) {
        std::string left = "  " + entry.name + (entry.valueName.empty() ? "" : " " + entry.valueName);
        // "  --draws FILE" is 14 bytes and is padded to 16, so its help starts after 18; a longer
        // left part just pushes its help along.
        if (left.size() < 16) left.resize(16, ' ');
        text += left + "  " + entry.help + "\n";
    }
    text += "\n  masumeguri --simulate GAMES [OPTION]...\n"
            "                  play GAMES games of computer seats without a window and show\n"
            "                  their figures (masumeguri --simulate --help lists the options)\n";
    return text;
}

}  // namespace masu::app
