// Command lines as tables: each option is one row with its name, the name of
// its value, a line of help and what it does with the value. The game, its
// simulation and the soak tool read their arguments through the same rules,
// those of GNU programs: "--" ends the options, a long option may be cut to
// any prefix that names it alone, and its value follows as the next argument
// or after '=' ("--seed 7", "--seed=7").
#pragma once

#include "text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace masu::cli {

template <class Options>
struct Option {
    std::string name;       // "--seed"
    std::string valueName;  // "N", or empty for a switch
    std::string help;
    // Applies the value (empty for a switch): an error message, or empty
    // when the value is fine.
    std::function<std::string(Options&, const std::string& value)> apply;
    std::string takes = {};  // what the value must be, told when it is missing
    char letter = 0;         // 'h' where "-h" is the same option, or none
};

// What the reading of arguments needs to know of an option.
struct OptionName {
    std::string name;       // "--seed"
    std::string valueName;  // empty for a switch
    std::string takes;
    char letter = 0;
};

// The options an argument list gives, in order, each with its value (empty
// for a switch); the reading stops at the first bad argument, which `error`
// then names in one line.
struct ReadArguments {
    struct Given {
        std::size_t option;  // the row in the table
        std::string value;
    };
    std::vector<Given> given;
    std::string error;
};

// Reads argv[1..argc-1] with glibc's getopt_long. A single-valued option
// given twice, an argument that is not an option (also after "--") and an
// ambiguous prefix are errors. `unknownHint` follows the line about an
// unknown option or argument: "(try --help)".
ReadArguments ReadOptions(int argc, const char* const* argv, const std::vector<OptionName>& names,
                          const std::string& unknownHint);

// The row of `names` that `argument` names as a whole option: "--name" (or
// "--name=value" where it takes one) by the whole name or by a prefix of it
// no other row shares, or "-l" by the option's letter. None for anything
// else.
std::optional<std::size_t> NamedOption(std::string_view argument, const std::vector<OptionName>& names);

template <class Options>
std::vector<OptionName> NamesOf(const std::vector<Option<Options>>& table) {
    std::vector<OptionName> names;
    for (const Option<Options>& option : table)
        names.push_back({option.name, option.valueName, option.takes, option.letter});
    return names;
}

// Whether `argument` gives the option called `name` (see NamedOption).
template <class Options>
bool Names(std::string_view argument, const std::vector<Option<Options>>& table, std::string_view name) {
    const std::optional<std::size_t> row = NamedOption(argument, NamesOf(table));
    return row && table[*row].name == name;
}

// A whole decimal number in [low, high], or nothing.
template <typename Number>
std::optional<Number> WholeNumber(const std::string& text, Number low, Number high) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end || value < low || value > high) return {};
    return value;
}

// An option's own message about its value, with the value as messages show
// it: where the message quotes it ('value'), the quote is made printable and
// cut; anything else unprintable in the line is escaped too.
inline std::string ShowingValue(std::string message, const std::string& value) {
    const std::string quoted = "'" + value + "'";
    if (const std::size_t at = message.find(quoted); !value.empty() && at != std::string::npos) {
        return text::Printable(message.substr(0, at)) + "'" + text::Shown(value) + "'" +
               text::Printable(message.substr(at + quoted.size()));
    }
    return text::Printable(message);
}

// Reads argv[1..argc-1] into options (see ReadOptions). Returns one line
// naming the first bad argument, or empty when all is well; whatever the
// line quotes of the arguments is printable and cut short.
template <class Options>
std::string Parse(int argc, const char* const* argv, const std::vector<Option<Options>>& table,
                  Options& options, const std::string& unknownHint) {
    const ReadArguments read = ReadOptions(argc, argv, NamesOf(table), unknownHint);
    for (const ReadArguments::Given& given : read.given) {
        if (std::string error = table[given.option].apply(options, given.value); !error.empty())
            return ShowingValue(error, given.value);
    }
    return read.error;
}

// One line per option: its letter, name and value, padded to `width`, then
// its help.
template <class Options>
std::string HelpLines(const std::vector<Option<Options>>& table, std::size_t width) {
    std::string text;
    for (const Option<Options>& option : table) {
        std::string left = "  " + (option.letter != 0 ? std::string{'-', option.letter} + ", " : "") + option.name +
                           (option.valueName.empty() ? "" : " " + option.valueName);
        left.resize(std::max(left.size(), width), ' ');
        text += left + "  " + option.help + "\n";
    }
    return text;
}

}  // namespace masu::cli
