// libFuzzer over plural rules: the bytes are a Plural-Forms value, read on
// its own and as a line of a catalogue's header, and the form of many
// numbers is asked for. A rule that crashes, loops, runs out of stack (the
// sanitizer build watches that), names a form beyond its count or gives an
// error that is not one line aborts the run.
#include "locale/PluralForms.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

using namespace masu::locale;

void Check(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

void CheckRule(const PluralRead& read) {
    Check(read.error.find('\n') == std::string::npos, "an error is one line");
    Check(read.rule.Forms() >= 1 && read.rule.Forms() <= kMostPluralForms, "a rule has 1 to 16 forms");
    Check(read.error.empty() || read.rule.Forms() == 1, "a rule that cannot be read has one form");
    constexpr unsigned long kLargest = std::numeric_limits<unsigned long>::max();
    for (const unsigned long n : {0ul, 1ul, 2ul, 3ul, 5ul, 11ul, 21ul, 22ul, 101ul, 111ul, 1000000ul, kLargest - 1, kLargest}) {
        const std::size_t form = read.rule.FormFor(n);
        Check(form < read.rule.Forms(), "the form is one the rule has");
        if (!read.error.empty()) Check(form == 0, "a rule that cannot be read takes the first form");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    CheckRule(ReadPluralForms(value));
    // The same as a header line, between two others; a line break in the
    // bytes ends the rule there.
    const std::string header = "Content-Type: text/plain; charset=UTF-8\nPlural-Forms:" + std::string(value) +
                               "\nLanguage: ru\n";
    const PluralRead inHeader = PluralRuleOfHeader(header);
    CheckRule(inHeader);
    if (value.find('\n') == std::string_view::npos) {
        const PluralRead alone = ReadPluralForms(value);
        Check(alone.error == inHeader.error, "a rule reads the same in a header");
    }
    return 0;
}
