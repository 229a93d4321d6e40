// The plural rules of catalogues: the rules translators write for their
// languages choose the right form for each number, and a rule that is
// broken, hostile or beyond what a language needs takes the first form
// without crashing or looping.
#include "locale/PluralForms.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace masu::locale {
namespace {

constexpr unsigned long kLargest = std::numeric_limits<unsigned long>::max();
// 11 and 111 test the exceptions many rules make for numbers ending in 11, 22 and 101 the rules
// that look at the last digits, and kLargest the wrap of unsigned long. The lists of forms below
// follow this order.
const std::vector<unsigned long> kCounts = {0, 1, 2, 5, 11, 21, 22, 101, 111, 1000000, kLargest};

// The forms match kCounts by position, so a count added there needs a form added at the same place
// in each list.
struct Language {
    std::string name;
    std::string pluralForms;  // as the language's catalogues write it
    std::vector<std::size_t> forms;  // for each of kCounts
};

TEST(PluralForms, ChoosesEachLanguagesFormForEachNumber) {
    // Precedence at n = 0 is 0 + 1 + 2 + 1 + 2 = 6: 3 * 2 % 4 is 2, which makes 4 with the 2
    // before it, and (10 - 4) - 3 is 3. Unsigned arithmetic at n = 1 is 1 + 1 + 0 = 2, as 1/2*2 is
    // 0; at n = 0, n - 1 wraps to the largest number and is not below 1. Short-circuits at n = 5
    // takes form 2, as 10 / 5 is 2; at n = 0 the left side of || is already true, so 10 / n is not
    // reached.
    const std::vector<Language> languages = {
        {"Russian",
         "nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;",
         {2, 0, 1, 2, 2, 0, 1, 0, 2, 2, 2}},
        {"Polish", "nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;",
         {2, 0, 1, 2, 2, 2, 1, 2, 2, 2, 2}},
        {"Arabic",
         "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;",
         {0, 1, 2, 3, 4, 4, 4, 5, 4, 5, 4}},
        {"English, in parentheses", "nplurals=2; plural=(n != 1);", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"French, tabs and no final ;", "\tnplurals=2;\tplural=n>1", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"Japanese", " nplurals=1; plural=0;", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // C's precedence and grouping: && before ||, * and % before + and
        // from the left, < before ==, - from the left, ! before *.
        {"precedence",
         "nplurals=7; plural=(n == 1 || n == 2 && n == 3) + (2 + 3 * 2 % 4 == 4) + (n < 5 == 1) * 2 + "
         "(10 - 4 - 3 == 3) + !n * 2;",
         {6, 5, 4, 2, 2, 2, 2, 2, 2, 2, 2}},
        // C's arithmetic on unsigned long: 0 - 1 wraps, * wraps, ! and
        // comparisons give 0 or 1.
        {"unsigned arithmetic", "nplurals=4; plural=(n - 1 < 1) + !(n * 2 - 2) + (n/2*2 == n);",
         {1, 2, 1, 0, 0, 0, 1, 0, 0, 1, 0}},
        // Only the operand C takes is computed: no division by zero.
        {"short-circuits", "nplurals=3; plural=n == 0 || 10 / n == 2 ? 2 : n != 0 && 10 % n == 0;",
         {2, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        const PluralRead read = ReadPluralForms(language.pluralForms);
        // ASSERT leaves the whole test, so the languages after a rule that does not read are not
        // tried.
        ASSERT_EQ(read.error, "");
        for (std::size_t i = 0; i < kCounts.size(); ++i) {
            EXPECT_EQ(read.rule.FormFor(kCounts[i]), language.forms[i]) << "n = " << kCounts[i];
        }
    }
}

TEST(PluralForms, TakesGettextsRuleWhenTheHeaderNamesNone) {
    const std::string russian =
        "nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;";
    // The X- field comes first and must not be taken for the real one: it would give one form,
    // where the Russian rule gives three and sends 22 to form 1.
    const PluralRead named = PluralRuleOfHeader("Language: ru\nX-Plural-Forms: nplurals=1; plural=0;\nPlural-Forms: " +
                                                russian + "\nContent-Type: text/plain; charset=UTF-8\n");
    EXPECT_EQ(named.error, "");
    EXPECT_EQ(named.rule.Forms(), 3u);
    EXPECT_EQ(named.rule.FormFor(22), 1u);
    // An empty header, one without the field, and one whose line starts with a space and is in
    // small letters: none of them names a rule. The rule taken instead has two forms, the first
    // for 1 alone, so 0 takes the second.
    for (const std::string header : {"", "Language: en\nContent-Type: text/plain; charset=UTF-8\n",
                                     "Language: en\n plural-forms: nplurals=1; plural=0;"}) {
        const PluralRead none = PluralRuleOfHeader(header);
        EXPECT_EQ(none.error, "") << header;
        EXPECT_EQ(none.rule.Forms(), 2u) << header;
        EXPECT_EQ(none.rule.FormFor(1), 0u) << header;
        EXPECT_EQ(none.rule.FormFor(0), 1u) << header;
        EXPECT_EQ(none.rule.FormFor(2), 1u) << header;
    }
}

std::string Repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

struct Hostile {
    std::string what;
    std::string pluralForms;
    std::string reason;  // a part of the error; empty for a rule that reads but cannot say
};

TEST(PluralForms, TakesTheFirstFormForABrokenOrHostileRule) {
    const std::string rule = "nplurals=2; plural=";
    // The cases with 33 lie one above the depth allowed, for parentheses and for ?: nested in its
    // last operand. Parts are operands and operators, without the parentheses: a negated sum of
    // 128 n has 256, and the + 0 after it goes over. The repeats of 100000 would exhaust the stack
    // of a parser that recursed without a limit. The case with a NUL gives its length, 27, because
    // a plain literal would end at the NUL.
    const std::vector<Hostile> cases = {
        {"empty", "", "does not start with \"nplurals=N;\""},
        {"no nplurals", "plural=n != 1;", "does not start with \"nplurals=N;\""},
        {"nplurals a word", "nplurals=two; plural=n != 1;", "does not start with"},
        {"nplurals=0", "nplurals=0; plural=0;", "names 0 plural forms, not 1 to 16"},
        {"nplurals=1000", "nplurals=1000; plural=n;", "names 1000 plural forms"},
        {"nplurals beyond any number", "nplurals=99999999999999999999999; plural=n;", "a number larger than"},
        {"no plural", "nplurals=2;", "\"plural=\" does not follow"},
        {"plural first", "plural=n != 1; nplurals=2;", "does not start with"},
        {"an empty expression", "nplurals=2; plural=;", "n, a number or \"(\" expected"},
        {"an unknown name", "nplurals=2; plural=m != 1;", "n, a number or \"(\" expected"},
        {"a lone =", "nplurals=2; plural=n = 1;", "followed by more than"},
        {"a lone |", "nplurals=2; plural=n | 1;", "followed by more than"},
        {"a lone &", "nplurals=2; plural=n & 1;", "followed by more than"},
        {"a unary minus", "nplurals=2; plural=-n;", "expected"},
        {"a hexadecimal number", "nplurals=2; plural=n == 0x1;", "followed by more than"},
        {"a missing operand", "nplurals=2; plural=n == ;", "expected"},
        {"an unclosed (", "nplurals=2; plural=(n == 1 ? 0 : 1", "a \"(\" without its \")\""},
        {"a ) too many", "nplurals=2; plural=(n == 1)) ? 0 : 1;", "followed by more than"},
        {"a ? without :", "nplurals=2; plural=n == 1 ? 0;", "a \"?\" without its \":\""},
        {"cut after ?", "nplurals=2; plural=n == 1 ?", "it ends too soon"},
        {"more after ;", "nplurals=2; plural=n != 1; garbage", "more follows"},
        {"a number beyond unsigned long", "nplurals=2; plural=n == 18446744073709551616;", "a number larger than"},
        {"deep parentheses", rule + Repeated("(", 100000) + "n" + Repeated(")", 100000), "nested more than 32 deep"},
        {"parentheses one too deep", rule + Repeated("(", 33) + "n" + Repeated(")", 33), "nested more than 32 deep"},
        {"deep negation", rule + Repeated("!", 100000) + "n;", "nested more than 32 deep"},
        {"a ?: chain one too deep", rule + Repeated("n == 0 ? 1 : ", 33) + "n != 1;", "nested more than 32 deep"},
        {"too many parts", rule + "n" + Repeated(" + n", 100000) + ";", "more than 256 parts"},
        {"one part too many", rule + "!(n" + Repeated(" + n", 127) + ") + 0;", "more than 256 parts"},
        {"a NUL inside", std::string("nplurals=2; plural=n\0 != 1;", 27), "followed by more than"},
        {"division by zero", "nplurals=2; plural=n / 0;", ""},
        {"modulo by zero", "nplurals=3; plural=n % (n - n) ? 2 : 1;", ""},
        {"a form beyond the last", "nplurals=2; plural=n % 3 + 2;", ""},
        {"a form beyond the last, wrapped", "nplurals=2; plural=0 - n - 1;", ""},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        const PluralRead read = ReadPluralForms(c.pluralForms);
        // These rules read well and fail when computed: n / 0 has no result, and n % 3 + 2 is at
        // least 2 where the forms are 0 and 1.
        if (c.reason.empty()) {
            EXPECT_EQ(read.error, "");
        } else {
            EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
            // The reason has to stay on one line.
            EXPECT_EQ(read.error.find('\n'), std::string::npos);
            // A refused rule is replaced by one with a single form, so the numbers below can get
            // nothing but form 0.
            EXPECT_EQ(read.rule.Forms(), 1u);
        }
        // The wrapped case holds at kLargest too: 0 - n - 1 is then 0, a form that exists. For the
        // other counts it is far beyond the last form and falls back to 0.
        for (const unsigned long n : kCounts) EXPECT_EQ(read.rule.FormFor(n), 0u) << "n = " << n;
    }
}

// The accepting side of the limits above: 32 levels and 256 parts are still read. Each rule is
// also asked for a number whose form is 1, as form 0 alone could come from a refused rule.
TEST(PluralForms, ReadsTheDeepestAndLongestRuleItAllows) {
    const std::string rule = "nplurals=2; plural=";
    const PluralRead deep = ReadPluralForms(rule + Repeated("(", 32) + "n != 1" + Repeated(")", 32) + ";");
    EXPECT_EQ(deep.error, "");
    EXPECT_EQ(deep.rule.FormFor(2), 1u);
    const PluralRead chain = ReadPluralForms(rule + Repeated("n == 0 ? 1 : ", 32) + "n != 1;");
    EXPECT_EQ(chain.error, "");
    // 0 meets the first condition, while 1 fails all 32 of them and reaches n != 1, which gives 0.
    EXPECT_EQ(chain.rule.FormFor(0), 1u);
    EXPECT_EQ(chain.rule.FormFor(1), 0u);
    // 128 n, 127 + and one !: 256 parts.
    const PluralRead longest = ReadPluralForms(rule + "!(n" + Repeated(" + n", 127) + ");");
    EXPECT_EQ(longest.error, "");
    // The sum is 128 * n, so its negation is 1 for 0 and 0 for 1.
    EXPECT_EQ(longest.rule.FormFor(0), 1u);
    EXPECT_EQ(longest.rule.FormFor(1), 0u);
}

}  // namespace
}  // namespace masu::locale
