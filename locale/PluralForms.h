// Which plural form of a translation a number takes, as a catalogue's
// Plural-Forms header says ("nplurals=3; plural=n%10==1 && n%100!=11 ? 0 :
// ...;"): a C expression over n, read by a small parser that refuses deep
// nesting and long expressions, and evaluated without ever trapping. A rule
// that cannot be read, or that names a form the catalogue does not have,
// takes the first form, as gettext does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace masu::locale {

class PluralRule {
public:
    // The rule of a catalogue that names none: one form for 1, the other for
    // every other number (as gettext assumes).
    PluralRule();

    // The form `n` takes: below Forms(); the first form when the expression
    // divides by zero or names a form beyond the last.
    std::size_t FormFor(unsigned long n) const;
    std::size_t Forms() const { return forms_; }

    // The parts of an expression, in the order the parser made them: each
    // names its operands by their index in nodes_.
    enum class Op : std::uint8_t {
        Number, N, Not, Multiply, Divide, Modulo, Add, Subtract, Less, Greater, LessOrEqual, GreaterOrEqual,
        Equal, NotEqual, And, Or, Choose
    };
    struct Node {
        Op op = Op::Number;
        unsigned long value = 0;  // of a number
        std::uint16_t operands[3] = {0, 0, 0};
    };

private:
    friend class PluralParser;
    std::size_t forms_ = 2;
    std::vector<Node> nodes_;  // the last is the whole expression; none means the first form always
};

struct PluralRead {
    PluralRule rule;
    std::string error;  // one line on why the rule cannot be read; empty when it can
};

// Far more than any language has (Arabic has six).
inline constexpr std::size_t kMostPluralForms = 16;
// Parentheses, ! and ?: nested deeper than this, or more parts than this, are refused.
inline constexpr int kDeepestPluralNesting = 32;
inline constexpr std::size_t kMostPluralNodes = 256;

// The rule of a Plural-Forms value, "nplurals=N; plural=EXPRESSION;". When
// it cannot be read, the error says why and the rule takes the first form
// for every number.
PluralRead ReadPluralForms(std::string_view value);

// The rule of a catalogue's header entry (its "Field: value" lines): that of
// its Plural-Forms line, or gettext's own when it has none.
PluralRead PluralRuleOfHeader(std::string_view header);

}  // namespace masu::locale
