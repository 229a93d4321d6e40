#include "cli/CommandLine.h"

#include <getopt.h>

namespace masu::cli {
namespace {

// getopt_long's code for the long option of row i; letters keep their own.
constexpr int kRowCode = 256;

// The rows a long option "--word" or "--word=value" may mean: the one
// called so, or else every one whose name begins with word.
std::vector<std::size_t> Candidates(std::string_view argument, const std::vector<OptionName>& names) {
    const std::string_view word = argument.substr(2, argument.find('=') - 2);
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < names.size(); ++row) {
        const std::string_view name = std::string_view(names[row].name).substr(2);
        if (name == word) return {row};
        if (name.substr(0, word.size()) == word) rows.push_back(row);
    }
    return rows;
}

// "--a, --b or --c".
std::string InWords(const std::vector<std::size_t>& rows, const std::vector<OptionName>& names) {
    std::string words;
    for (std::size_t i = 0; i < rows.size(); ++i)
        words += (i == 0 ? "" : i + 1 == rows.size() ? " or " : ", ") + names[rows[i]].name;
    return words;
}

// The row of a code getopt_long returned or put in optopt, if it is one.
std::optional<std::size_t> RowOf(int code, const std::vector<OptionName>& names) {
    if (code >= kRowCode && code - kRowCode < static_cast<int>(names.size())) return code - kRowCode;
    for (std::size_t row = 0; row < names.size(); ++row)
        if (code != 0 && names[row].letter == code) return row;
    return {};
}

}  // namespace

std::optional<std::size_t> NamedOption(std::string_view argument, const std::vector<OptionName>& names) {
    if (argument.size() > 2 && argument.substr(0, 2) == "--") {
        const std::vector<std::size_t> rows = Candidates(argument, names);
        const bool valued = argument.find('=') != std::string_view::npos;
        if (rows.size() == 1 && (!valued || !names[rows.front()].valueName.empty())) return rows.front();
    } else if (argument.size() == 2 && argument[0] == '-' && argument[1] != '-') {
        for (std::size_t row = 0; row < names.size(); ++row)
            if (names[row].letter == argument[1]) return row;
    }
    return {};
}

ReadArguments ReadOptions(int argc, const char* const* argv, const std::vector<OptionName>& names,
                          const std::string& unknownHint) {
    // '-': arguments that are not options come back in their place, whatever
    // POSIXLY_CORRECT says; ':': a missing value is told apart.
    std::string letters = "-:";
    std::vector<std::string> longNames;
    for (const OptionName& option : names) {
        longNames.push_back(option.name.substr(2));
        if (option.letter != 0) letters += std::string{option.letter} + (option.valueName.empty() ? "" : ":");
    }
    std::vector<option> longOptions;
    for (std::size_t row = 0; row < names.size(); ++row) {
        longOptions.push_back({longNames[row].c_str(), names[row].valueName.empty() ? no_argument : required_argument,
                               nullptr, kRowCode + static_cast<int>(row)});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});
    // getopt_long may reorder the list it reads; the caller's stays as it is.
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(const_cast<char*>(argv[i]));
    arguments.push_back(nullptr);

    ReadArguments read;
    if (argc < 1) return read;  // not even the program's name
    std::vector<bool> given(names.size(), false);
    opterr = 0;  // the messages are the program's own
    optind = 0;  // 0, not 1: glibc starts a whole new reading
    int lastWord = 0;
    int letterInWord = 0;  // 1 for the first letter of "-abc"
    while (read.error.empty()) {
        const int word = std::max(optind, 1);  // the argument getopt_long reads now
        letterInWord = word == lastWord ? letterInWord + 1 : 1;
        lastWord = word;
        const std::string argument = word < argc ? argv[word] : "";
        const int code = getopt_long(argc, arguments.data(), letters.c_str(), longOptions.data(), nullptr);
        if (code == -1) break;
        if (code == 1) {
            read.error = "unexpected argument '" + text::Shown(optarg) + "' " + unknownHint;
        } else if (code == ':') {
            const OptionName& option = names[*RowOf(optopt, names)];
            read.error = option.name + " needs a value " + option.valueName +
                         (option.takes.empty() ? "" : ": " + option.takes);
        } else if (code == '?' && optopt >= kRowCode) {
            read.error = names[*RowOf(optopt, names)].name + " takes no value";
        } else if (code == '?' && optopt == 0) {
            const std::vector<std::size_t> rows = Candidates(argument, names);
            if (rows.size() > 1)
                read.error = "option '" + text::Shown(argument.substr(0, argument.find('='))) +
                             "' is ambiguous: it could be " + InWords(rows, names);
            else
                read.error = "unknown option '" + text::Shown(argument) + "' " + unknownHint;
        } else if (code == '?') {
            const std::string letter{'-', static_cast<char>(optopt)};
            read.error = letterInWord == 1 ? "unknown option '" + text::Shown(argument) + "' " + unknownHint
                                           : "unknown option '" + text::Shown(letter) + "' in '" + text::Shown(argument) + "' " +
                                                 unknownHint;
        } else if (const std::optional<std::size_t> row = RowOf(code, names)) {
            if (!names[*row].valueName.empty() && given[*row]) {
                read.error = names[*row].name + " given twice";
            } else {
                given[*row] = true;
                read.given.push_back({*row, optarg != nullptr ? optarg : ""});
            }
        }
    }
    // What follows "--" is no option either.
    if (read.error.empty() && optind < argc)
        read.error = "unexpected argument '" + text::Shown(argv[optind]) + "' " + unknownHint;
    return read;
}

}  // namespace masu::cli
