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

// Finishes `output`: returns `status` when all that was written went out,
// else says why on `err` in one line and returns 1.
int FinishOutput(CheckedOutput& output, std::ostream& err, int status);

// Writes `text` whole to `out` and finishes it: 0, or 1 with the line.
int WriteWhole(std::ostream& out, std::ostream& err, std::string_view text);

}  // namespace masu::sim
