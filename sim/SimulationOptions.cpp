/*
 * One table describes the options: each entry couples an option's name and help with a function
 * that checks its value and stores it in CommandOptions. ParseArguments hands the table to the
 * general command line parser, while Given looks single options up in it without storing anything.
 * The help page and the wording of error messages come from the same entries, so what is accepted
 * and what is told stay side by side. Options that are not given keep the defaults of
 * CommandOptions, and the caller relies on this to notice a missing game count or seed.
 */
#include "sim/SimulationOptions.h"

#include "cli/CommandLine.h"
#include "engine/SetupForm.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace masu::sim {

namespace {

using Option = cli::Option<CommandOptions>;
using cli::WholeNumber;

// An option whose value must be what its help says; a bad value is named
// together with that help.
Option Rule(const char* name, const char* valueName, const std::string& help,
            std::function<bool(CommandOptions&, const std::string&)> accept, char letter = 0) {
    // An empty string means the value was taken; otherwise the help doubles as the error:
    // "--difficulty takes easy, normal or hard (or 0, 1, 2), not 'x'". Name and help are captured
    // as strings of their own because the function lives on in the table after this call has
    // returned.
    return {name, valueName, help,
            [name = std::string(name), help = std::string(help), accept](CommandOptions& o, const std::string& v) {
                return accept(o, v) ? std::string() : name + " takes " + help + ", not '" + v + "'";
            },
            help, letter};
}

// The setup dialog's own entries as a choice in words: "2, 3 or 4".
std::string Choices(const std::vector<std::string>& entries) {
    std::string words;
    for (std::size_t i = 0; i < entries.size(); ++i)
        words += (i == 0 ? "" : i + 1 == entries.size() ? " or " : ", ") + entries[i];
    return words;
}

// Takes `value` as a number the setup dialog offers in `entries`.
bool SetFromEntries(const std::vector<std::string>& entries, const std::string& value, int& field) {
    // The text must equal an entry exactly, so " 2" or "+2" is refused although stoi would read
    // it. A refused value leaves the field as it was. Entries must start with a number, or stoi
    // throws.
    if (std::find(entries.begin(), entries.end(), value) == entries.end()) return false;
    field = std::stoi(value);
    return true;
}

const std::vector<Option>& OptionTable() {
    // Built on the first call and kept, so references into it stay valid. --simulate has to stay
    // the first entry, because GamesHelp reads its text from the front.
    static const std::vector<Option> table{
        Rule("--simulate", "GAMES", "a whole number of games from 1 up",
         [](CommandOptions& o, const std::string& v) {
             // With 0 refused here, a count of 0 after parsing can only mean that --simulate was
             // not given, which RunSimulationCommand checks.
             const auto games = WholeNumber<long long>(v, 1, 1'000'000'000'000LL);
             if (games) o.games = *games;
             return games.has_value();
         }),
        Rule("--seed", "N", "a whole number from 0 to 18446744073709551615",
         [](CommandOptions& o, const std::string& v) {
             // The seed is optional, so a given 0 differs from no seed at all, which is replaced
             // by one from the clock.
             o.seed = WholeNumber<std::uint64_t>(v, 0, UINT64_MAX);
             return o.seed.has_value();
         }),
        Rule("--players", "N", Choices(SetupForm::PlayerCountEntries()),
         [](CommandOptions& o, const std::string& v) {
             return SetFromEntries(SetupForm::PlayerCountEntries(), v, o.setup.players);
         }),
        Rule("--squares", "N", Choices(SetupForm::WayEntries()),
         [](CommandOptions& o, const std::string& v) {
             return SetFromEntries(SetupForm::WayEntries(), v, o.setup.squares);
         }),
        Rule("--difficulty", "LEVEL", "easy, normal or hard (or 0, 1, 2)",
         [](CommandOptions& o, const std::string& v) {
             // The position in the dialog's list is the stored difficulty and also the index into
             // kDifficultyWords, so both must keep the same order: "hard" and "2" both store 2.
             for (int d = 0; d < static_cast<int>(SetupForm::DifficultyEntries().size()); ++d) {
                 if (v == kDifficultyWords[d] || v == std::to_string(d)) {
                     o.setup.difficulty = d;
                     return true;
                 }
             }
             return false;
         }),
        Rule("--shuffle", "", "shuffle the seats before the game (the default)",
         [](CommandOptions& o, const std::string&) {
             o.setup.shuffle = true;
             return true;
         }),
        Rule("--no-shuffle", "", "keep the seats in order",
         [](CommandOptions& o, const std::string&) {
             o.setup.shuffle = false;
             return true;
         }),
        Rule("--jobs", "N", "a whole number of threads from 1 to 1024, at most one per core the run may use (default: one per core)",
         [](CommandOptions& o, const std::string& v) {
             const auto jobs = WholeNumber<int>(v, 1, 1024);
             if (jobs) o.jobs = *jobs;
             return jobs.has_value();
         }),
        Rule("--json", "", "print the results as one JSON document",
         [](CommandOptions& o, const std::string&) {
             o.json = true;
             return true;
         }),
        Rule("--trace", "", "print the log of game 0 as JSON Lines instead of the results",
         [](CommandOptions& o, const std::string&) {
             o.trace = true;
             return true;
         }),
        Rule("--draws", "FILE", "the path of a file of draws in [0, 1); plays that one game",
         [](CommandOptions& o, const std::string& v) {
             o.drawsPath = v;
             return !v.empty();
         }),
        Rule("--help", "", "show this help", [](CommandOptions&, const std::string&) { return true; }, 'h'),
    };
    return table;
}

}  // namespace

std::string ParseArguments(int argc, char** argv, CommandOptions& options) {
    return cli::Parse(argc, argv, OptionTable(), options, "for a simulation (try --simulate --help)");
}

bool Given(int argc, char** argv, std::string_view name) {
    // Looks at each argument before a "--", even one standing where another option expects its
    // value, which is how --help is found in "--simulate --help".
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        if (cli::Names(argv[i], OptionTable(), name)) return true;
    }
    return false;
}

const std::string& GamesHelp() { return OptionTable().front().help; }

std::string UsageText() {
    return "Usage: masumeguri --simulate GAMES [OPTION]...\n"
           "Plays GAMES games of computer seats without a window and prints what happened.\n\nOptions:\n" +
           cli::HelpLines(OptionTable(), 22);
}

}  // namespace masu::sim
