/*
 * Divides a command line between Qt and the program, and looks up values in Qt's share afterwards.
 * SplitQtOptions goes through the arguments once and moves each value together with its option, so
 * that a value is not taken for an option itself. QtValue relies on the form this leaves: name and
 * value as two entries, except for a joined-only option, which stays one.
 */
#include "cli/QtOptions.h"

#include "text/Utf8.h"

#include <algorithm>
#include <string_view>

namespace masu::cli {

const std::vector<QtOption>& QtOptionTable() {
    static const std::vector<QtOption> table{
        // QGuiApplication
        {"-platform", "NAME", false},
        {"-platformpluginpath", "PATH", false},
        {"-platformtheme", "NAME", false},
        {"-plugin", "NAME", false},
        {"-qmljsdebugger", "PORT", true},
        {"-qwindowgeometry", "GEOMETRY", false},
        {"-qwindowicon", "ICON", false},
        {"-qwindowtitle", "TITLE", false},
        {"-reverse", nullptr, false},
        {"-session", "SESSION", false},
        // QApplication
        {"-style", "NAME", false},
        {"-stylesheet", "FILE", false},
        {"-widgetcount", nullptr, false},
        // on X
        {"-display", "DISPLAY", false},
        {"-geometry", "GEOMETRY", false},
        {"-title", "TITLE", false},
        {"-icon", "ICON", false},
        {"-name", "NAME", false},
        {"-visual", "VISUAL", false},
        {"-nograb", nullptr, false},
        {"-dograb", nullptr, false},
    };
    return table;
}

namespace {

// Only the full name with one dash matches; prefixes are not tried. The pointer leads into the
// static table and stays valid.
const QtOption* QtOptionNamed(std::string_view name) {
    const auto option = std::find_if(QtOptionTable().begin(), QtOptionTable().end(),
                                     [&](const QtOption& o) { return name == o.name; });
    return option == QtOptionTable().end() ? nullptr : &*option;
}

}  // namespace

SplitArguments SplitQtOptions(int argc, const char* const* argv, const std::vector<OptionName>& own) {
    SplitArguments split;
    if (argc > 0) split.own.emplace_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            // The "--" goes along with the rest, so the program's own reading still sees where the
            // options end.
            split.own.insert(split.own.end(), argv + i, argv + argc);
            break;
        }
        // Qt reads "--style" as "-style".
        const std::string_view single = argument.substr(0, 2) == "--" ? argument.substr(1) : argument;
        const std::size_t equals = single.find('=');
        const std::string_view name = single.substr(0, equals);
        const QtOption* option = QtOptionNamed(name);
        const bool joined = equals != std::string_view::npos;
        // A switch with a value ("-reverse=1") or a joined-only option without one is not a form
        // Qt's table allows, so it is left to the program's own reading.
        if (option == nullptr || (option->valueName == nullptr && joined) ||
            (option->joinedOnly && !joined)) {
            split.own.emplace_back(argument);
            const std::optional<std::size_t> ownOption = NamedOption(argument, own);
            // With "--draws -style", the next argument is copied here unread. After '=' the value
            // is already included, and a missing value is left for the program's own reading to
            // report.
            if (ownOption && !own[*ownOption].valueName.empty() && argument.find('=') == std::string_view::npos &&
                i + 1 < argc)
                split.own.emplace_back(argv[++i]);
        } else if (option->joinedOnly) {
            split.qt.emplace_back(single);
        } else {
            split.qt.emplace_back(name);
            if (joined) {
                // Only the first '=' separates: "-title=a=b" passes on "a=b".
                split.qt.emplace_back(single.substr(equals + 1));
            } else if (option->valueName != nullptr) {
                if (i + 1 == argc) {
                    // The name is already in `qt` without a value, a case QtValue checks for.
                    split.error = text::Printable(argument) + " needs a value " + option->valueName;
                    break;
                }
                split.qt.emplace_back(argv[++i]);
            }
        }
    }
    return split;
}

std::optional<std::string> QtValue(const std::vector<std::string>& qtArguments, std::string_view name) {
    std::optional<std::string> value;
    for (std::size_t i = 0; i < qtArguments.size(); ++i) {
        const QtOption* option = QtOptionNamed(qtArguments[i]);
        if (option == nullptr || option->valueName == nullptr || option->joinedOnly || i + 1 == qtArguments.size())
            continue;
        if (qtArguments[i] == name) value = qtArguments[i + 1];
        // Without this step, the value in "-title -style" would be read as the option -style. A
        // later match overwrites an earlier one, so the last wins.
        ++i;  // over the value
    }
    return value;
}

}  // namespace masu::cli
