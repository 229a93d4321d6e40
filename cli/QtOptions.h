// Qt's own standard options, which any program with a Qt window takes:
// -platform NAME, -style NAME, -reverse and the like. The game hands them
// to Qt and reads the rest itself.
#pragma once

#include "cli/CommandLine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace masu::cli {

struct QtOption {
    const char* name;       // "-platform"
    const char* valueName;  // "NAME", or null for a switch
    bool joinedOnly;        // the value only after '=': "-qmljsdebugger=port:1234"
};

// Qt's options as Qt 6 documents them for QGuiApplication, QApplication and
// its X platform.
const std::vector<QtOption>& QtOptionTable();

struct SplitArguments {
    std::vector<std::string> qt;   // for Qt, in order, without the program's name
    std::vector<std::string> own;  // the program's name and every other argument
    std::string error;             // one line about a Qt option without its value
};

// Takes Qt's options out of argv[1..argc-1], up to a "--": each one with one
// dash or two ("-style", "--style"), its value as the next argument or after
// '=' ("-style=fusion"). Qt gets them as "-style fusion". The value of one
// of the program's own options stays its own, whatever it looks like
// ("--draws -style").
SplitArguments SplitQtOptions(int argc, const char* const* argv, const std::vector<OptionName>& own);

// The value Qt takes for `name` ("-platform") from the options split off,
// the last one given as in Qt, or none.
std::optional<std::string> QtValue(const std::vector<std::string>& qtArguments, std::string_view name);

}  // namespace masu::cli
