#include "sim/Output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace masu::sim {

void CheckedOutput::Check() {
    // The errno of the write that failed; the stream keeps only that it did.
    if (failure_.empty() && !out_) failure_ = errno != 0 ? std::strerror(errno) : "the output failed";
}

void CheckedOutput::Write(std::string_view text) {
    if (!failure_.empty()) return;
    errno = 0;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    Check();
}

std::string CheckedOutput::Finish() {
    if (failure_.empty()) {
        errno = 0;
        out_.flush();
        Check();
    }
    if (failure_.empty() && &out_ == &std::cout) {
        // Some file systems tell a failed write only when the file closes;
        // closing a copy of the descriptor asks without closing the output.
        const int copy = dup(STDOUT_FILENO);
        if (copy < 0 || close(copy) != 0) failure_ = std::strerror(errno);
    }
    return failure_;
}

int FinishOutput(CheckedOutput& output, std::ostream& err, int status) {
    if (const std::string failure = output.Finish(); !failure.empty()) {
        err << "masumeguri: cannot write the results: " << failure << "\n";
        return 1;
    }
    return status;
}

int WriteWhole(std::ostream& out, std::ostream& err, std::string_view text) {
    CheckedOutput output(out);
    output.Write(text);
    return FinishOutput(output, err, 0);
}

}  // namespace masu::sim
