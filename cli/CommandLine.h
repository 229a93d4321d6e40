// Command lines as tables: each option is one row with its name, the name of
// its value, a line of help and what it does with the value. The game and its
// simulation read their arguments through the same rules.
#pragma once

#include "cli/Text.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <string>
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
};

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
        return Printable(message.substr(0, at)) + "'" + Shown(value) + "'" +
               Printable(message.substr(at + quoted.size()));
    }
    return Printable(message);
}

// Reads argv[1..argc-1] into options. A value follows its option as the next
// argument or after '=' ("--seed 7", "--seed=7"). Returns one line naming the
// first bad argument, or empty when all is well; whatever the line quotes of
// the arguments is printable and cut short.
template <class Options>
std::string Parse(int argc, const char* const* argv, const std::vector<Option<Options>>& table,
                  Options& options, const std::string& unknownHint) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const auto entry = std::find_if(table.begin(), table.end(),
                                        [&](const Option<Options>& option) { return option.name == name; });
        if (entry == table.end()) return "unknown option '" + Shown(argument) + "' " + unknownHint;
        std::string value;
        if (entry->valueName.empty()) {
            if (equals != std::string::npos) return name + " takes no value";
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return name + " needs a value " + entry->valueName + (entry->takes.empty() ? "" : ": " + entry->takes);
        }
        if (std::string error = entry->apply(options, value); !error.empty()) return ShowingValue(error, value);
    }
    return {};
}

// One line per option: its name and value, padded to `width`, then its help.
template <class Options>
std::string HelpLines(const std::vector<Option<Options>>& table, std::size_t width) {
    std::string text;
    for (const Option<Options>& option : table) {
        std::string left = "  " + option.name + (option.valueName.empty() ? "" : " " + option.valueName);
        left.resize(std::max(left.size(), width), ' ');
        text += left + "  " + option.help + "\n";
    }
    return text;
}

}  // namespace masu::cli
