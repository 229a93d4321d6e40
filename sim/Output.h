// What a command prints, every write checked, so that a full disk or a
// closed output is told instead of lost behind a successful exit.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace masu::sim {

class CheckedOutput {
public:
    explicit CheckedOutput(std::ostream& out) : out_(out) {}

    // Writes text; nothing more is written after a failure.
    void Write(std::string_view text);
    // Flushes what was written and, for the process's standard output, sees
    // that it closes too. Returns why the output failed ("No space left on
    // device"), or empty when all of it went out.
    std::string Finish();

private:
    void Check();

    std::ostream& out_;
    std::string failure_;
};

}  // namespace masu::sim
