/*
 * Parses the plural rule in a catalogue's header and computes which form a count takes.
 * PluralRuleOfHeader finds the field and PluralParser turns it into a flat vector of nodes that
 * name their operands by index. Operands are added before the node that uses them, so the root is
 * the last node; FormFor starts there and Value recurses towards the front. A rule that cannot be
 * read ends up with one form and no nodes, for which FormFor gives 0.
 */
#include "locale/PluralForms.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace masu::locale {
namespace {

using Op = PluralRule::Op;

constexpr std::string_view kSpaces = " \t";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of `n` in the expression of `nodes` that ends at `at`, as C
// computes it on unsigned long; nothing when it divides by zero. Only the
// operand a ?:, && or || takes is computed, as in C, so "n != 0 && 10 / n"
// never divides by zero. The depth of the calls is at most the number of
// nodes, which the parser bounds.
std::optional<unsigned long> Value(const std::vector<PluralRule::Node>& nodes, std::size_t at, unsigned long n) {
    const PluralRule::Node& node = nodes[at];
    // Computes an operand only when called, which lets the cases below leave one uncomputed.
    const auto operand = [&](int which) { return Value(nodes, node.operands[which], n); };
    switch (node.op) {
    case Op::Number: return node.value;
    case Op::N: return n;
    case Op::Not: {
        const auto value = operand(0);
        if (!value) return std::nullopt;
        return *value == 0 ? 1 : 0;
    }
    case Op::And:
    case Op::Or: {
        const auto left = operand(0);
        if (!left) return std::nullopt;
        // The left side settles the result when it is true for || or false for &&; only otherwise
        // is the right side computed.
        if ((*left != 0) == (node.op == Op::Or)) return node.op == Op::Or ? 1 : 0;
        const auto right = operand(1);
        if (!right) return std::nullopt;
        return *right != 0 ? 1 : 0;
    }
    case Op::Choose: {
        const auto condition = operand(0);
        if (!condition) return std::nullopt;
        return operand(*condition != 0 ? 1 : 2);
    }
    default: break;
    }
    // Only operators with two operands get here. The others are handled above, because their
    // unused operand slots hold 0, which is also the index of a real node.
    const auto left = operand(0), right = operand(1);
    if (!left || !right) return std::nullopt;
    const unsigned long a = *left, b = *right;
    switch (node.op) {
    case Op::Multiply: return a * b;
    case Op::Divide: return b == 0 ? std::nullopt : std::optional<unsigned long>(a / b);
    case Op::Modulo: return b == 0 ? std::nullopt : std::optional<unsigned long>(a % b);
    case Op::Add: return a + b;
    // Wraps below zero as unsigned long does: for n = 0, n - 1 is the largest value, so "n - 1 <
    // 3" is false.
    case Op::Subtract: return a - b;
    case Op::Less: return a < b ? 1 : 0;
    case Op::Greater: return a > b ? 1 : 0;
    case Op::LessOrEqual: return a <= b ? 1 : 0;
    case Op::GreaterOrEqual: return a >= b ? 1 : 0;
    case Op::Equal: return a == b ? 1 : 0;
    case Op::NotEqual: return a != b ? 1 : 0;
    default: return std::nullopt;
    }
}

}  // namespace

// A recursive-descent parser of gettext's plural expressions, one function
// per level of C's precedence. Every step reads a character or fails, the
// nesting and the number of nodes are bounded, and the first fault stops it.
class PluralParser {
public:
    explicit PluralParser(std::string_view text) : text_(text) {}

    // Each condition consumes the text it accepts, so the order of the branches is the grammar
    // itself: "nplurals=2; plural=n != 1;" passes through them from left to right. The last ";"
    // may be missing, but nothing except blanks may follow it.
    PluralRead Read() {
        PluralRead read;
        unsigned long forms = 0;
        if (!Take("nplurals") || !Take('=') || !Count(forms) || !Take(';')) {
            read.error = Failed("it does not start with \"nplurals=N;\"");
        } else if (forms == 0 || forms > kMostPluralForms) {
            read.error = "it names " + std::to_string(forms) + " plural forms, not 1 to " +
                         std::to_string(kMostPluralForms);
        } else if (!Take("plural") || !Take('=')) {
            read.error = Failed("\"plural=\" does not follow \"nplurals=N;\"");
        } else if (const std::optional<std::uint16_t> whole = Choice(0); !whole) {
            read.error = Failed("its plural expression cannot be read");
        } else if (Skip(), at_ < text_.size() && !Take(';')) {
            read.error = Failed("its plural expression is followed by more than \";\"");
        } else if (Skip(), at_ < text_.size()) {
            read.error = Failed("more follows the plural expression's \";\"");
        } else {
            read.rule.forms_ = forms;
            read.rule.nodes_ = std::move(nodes_);
            return read;
        }
        // PluralRule's constructor fills in n != 1, so the nodes have to be cleared for a failed
        // rule to choose the first form for every count.
        read.rule.forms_ = 1;
        read.rule.nodes_.clear();
        return read;
    }

private:
    using Index = std::optional<std::uint16_t>;

    std::string Failed(const std::string& what) const {
        // The position counts from 1 within the text given to the parser, and is where reading
        // stopped.
        return what + (why_.empty() ? "" : ": " + why_) + " (at character " + std::to_string(at_ + 1) + ")";
    }

    void Skip() {
        while (at_ < text_.size() && kSpaces.find(text_[at_]) != std::string_view::npos) ++at_;
    }
    // Moves past blanks even when the token is not there. Near the end substr gives a shorter
    // text, which simply compares unequal.
    bool Looking(std::string_view token) {
        Skip();
        return text_.substr(at_, token.size()) == token;
    }
    // Matches characters, not whole words: in "nx" the n is taken, and the x is left for a later
    // step to refuse.
    bool Take(std::string_view token) {
        if (!Looking(token)) return false;
        at_ += token.size();
        return true;
    }
    bool Take(char c) { return Take(std::string_view(&c, 1)); }

    // A decimal number, refused when it does not fit an unsigned long.
    bool Count(unsigned long& value) {
        Skip();
        // No reason is noted when there is no digit, so that Primary can tell this from a number
        // that is too large.
        if (at_ >= text_.size() || !IsDigit(text_[at_])) return false;
        value = 0;
        constexpr unsigned long kLargest = std::numeric_limits<unsigned long>::max();
        for (; at_ < text_.size() && IsDigit(text_[at_]); ++at_) {
            const auto digit = static_cast<unsigned long>(text_[at_] - '0');
            // Tested before multiplying, since the product could wrap. With a largest value of
            // 4294967295, 429496729 may still take the digit 5, as (4294967295 - 5) / 10 is
            // 429496729, but not 6, which lowers the limit to 429496728.
            if (value > (kLargest - digit) / 10) {
                why_ = "a number larger than " + std::to_string(kLargest);
                return false;
            }
            value = value * 10 + digit;
        }
        return true;
    }

    // The operands are dereferenced unchecked, so callers must have ruled out failed ones. The
    // returned index fits 16 bits only while kMostPluralNodes is at most 65536.
    Index Add(Op op, unsigned long value, Index a = 0, Index b = 0, Index c = 0) {
        if (nodes_.size() >= kMostPluralNodes) {
            why_ = "more than " + std::to_string(kMostPluralNodes) + " parts";
            return std::nullopt;
        }
        nodes_.push_back({op, value, {*a, *b, *c}});
        return static_cast<std::uint16_t>(nodes_.size() - 1);
    }

    // condition ? then : otherwise, the loosest binding, grouped from the right.
    Index Choice(int depth) {
        // Depth grows with each "?:", parenthesis and "!", which bounds the recursion. A chain
        // such as "a ? 0 : b ? 1 : 2" nests too, since its second choice is read as the otherwise
        // part of the first.
        if (depth > kDeepestPluralNesting) {
            why_ = "nested more than " + std::to_string(kDeepestPluralNesting) + " deep";
            return std::nullopt;
        }
        const Index condition = Binary(0, depth);
        if (!condition || !Take('?')) return condition;
        const Index then = Choice(depth + 1);
        if (!then) return std::nullopt;
        if (!Take(':')) {
            if (why_.empty()) why_ = "a \"?\" without its \":\"";
            return std::nullopt;
        }
        const Index otherwise = Choice(depth + 1);
        if (!otherwise) return std::nullopt;
        return Add(Op::Choose, 0, condition, then, otherwise);
    }

    // The binary operators from the loosest level to the tightest, each level
    // grouped from the left. Longer tokens come first where one begins
    // another ("<=" before "<").
    struct Operator {
        std::string_view token;
        Op op;
    };
    // Rows with fewer than four operators are filled up with empty tokens. Binary has to skip
    // these, because an empty token would match anywhere.
    static constexpr Operator kLevels[][4] = {
        {{"||", Op::Or}},
        {{"&&", Op::And}},
        {{"==", Op::Equal}, {"!=", Op::NotEqual}},
        {{"<=", Op::LessOrEqual}, {">=", Op::GreaterOrEqual}, {"<", Op::Less}, {">", Op::Greater}},
        {{"+", Op::Add}, {"-", Op::Subtract}},
        {{"*", Op::Multiply}, {"/", Op::Divide}, {"%", Op::Modulo}},
    };
    static constexpr int kLevelCount = static_cast<int>(std::size(kLevels));

    // Reads one operand from the next tighter level, then folds each further one into left, so
    // "n-2-1" means (n-2)-1. For "n%10==1" the nodes are n, 10, % of 0 and 1, 1, and == of 2 and
    // 3: the "==" level gets "n%10" as its finished left side.
    Index Binary(int level, int depth) {
        if (level == kLevelCount) return Unary(depth);
        Index left = Binary(level + 1, depth);
        while (left) {
            const Operator* found = nullptr;
            for (const Operator& candidate : kLevels[level]) {
                // "!=" is no "!", and "||" no "|": a lone one is refused below.
                if (!candidate.token.empty() && Looking(candidate.token)) {
                    found = &candidate;
                    break;
                }
            }
            if (found == nullptr) return left;
            at_ += found->token.size();
            const Index right = Binary(level + 1, depth);
            if (!right) return std::nullopt;
            left = Add(found->op, 0, left, right);
        }
        // Reached when the first operand could not be read or Add had no room for another node.
        return std::nullopt;
    }

    Index Unary(int depth) {
        if (Looking("!") && !Looking("!=")) {
            ++at_;
            // Checked here because a row of "!" recurses without passing through Choice.
            if (depth + 1 > kDeepestPluralNesting) {
                why_ = "nested more than " + std::to_string(kDeepestPluralNesting) + " deep";
                return std::nullopt;
            }
            const Index operand = Unary(depth + 1);
            return operand ? Add(Op::Not, 0, operand) : std::nullopt;
        }
        return Primary(depth);
    }

    Index Primary(int depth) {
        Skip();
        if (Take('n')) return Add(Op::N, 0);
        if (Take('(')) {
            // Parentheses add no node of their own: the index of the inner expression stands for
            // them.
            const Index inner = Choice(depth + 1);
            if (!inner) return std::nullopt;
            if (!Take(')')) {
                if (why_.empty()) why_ = "a \"(\" without its \")\"";
                return std::nullopt;
            }
            return inner;
        }
        unsigned long value = 0;
        if (Count(value)) return Add(Op::Number, value);
        if (why_.empty()) why_ = at_ < text_.size() ? "n, a number or \"(\" expected" : "it ends too soon";
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    // The reason found deepest in the parse; Choice's and Primary's messages about what was
    // expected are set only while it is empty.
    std::string why_;
    std::vector<PluralRule::Node> nodes_;
};

PluralRule::PluralRule() {
    // n != 1
    nodes_ = {{Op::N, 0, {0, 0, 0}}, {Op::Number, 1, {0, 0, 0}}, {Op::NotEqual, 0, {0, 1, 0}}};
}

std::size_t PluralRule::FormFor(unsigned long n) const {
    // Without nodes there is no root, and size() - 1 would wrap around.
    if (nodes_.empty()) return 0;
    const std::optional<unsigned long> form = Value(nodes_, nodes_.size() - 1, n);
    // A division by zero, or a result the rule has no form for, such as 3 where nplurals is 2,
    // takes form 0.
    return form && *form < forms_ ? static_cast<std::size_t>(*form) : 0;
}

PluralRead ReadPluralForms(std::string_view value) { return PluralParser(value).Read(); }

PluralRead PluralRuleOfHeader(std::string_view header) {
    constexpr std::string_view kField = "Plural-Forms:";
    for (std::size_t start = 0; start < header.size();) {
        const std::size_t end = std::min(header.find('\n', start), header.size());
        const std::string_view line = header.substr(start, end - start);
        // Only a line that begins with the field's exact spelling counts, and the first such line
        // decides, even if its rule cannot be read.
        if (line.starts_with(kField)) return ReadPluralForms(line.substr(kField.size()));
        start = end + 1;
    }
    // A header without the field keeps the default n != 1, unlike one whose rule cannot be read.
    return {};
}

}  // namespace masu::locale
