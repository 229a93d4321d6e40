// The JSON the simulation writes: strings, fixed decimals and objects.
#include "sim/Json.h"
#include "tests/sim/ReadJson.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

namespace masu::sim::test {
namespace {

TEST(Json, StringsAreEscapedAndUtf8PassesThrough) {
    EXPECT_EQ(JsonString("プレーヤー1"), "\"プレーヤー1\"");
    EXPECT_EQ(JsonString("a\"b\\c"), R"("a\"b\\c")");
    EXPECT_EQ(JsonString("一\n\r二\t"), R"("一\n\r二\t")");
    EXPECT_EQ(JsonString(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\"");
    EXPECT_EQ(ReadJson(JsonString("<b>&\x02")).get<std::string>(), "<b>&\x02");
}

TEST(Json, BytesThatAreNotUtf8BecomeTheReplacementCharacter) {
    struct Case {
        std::string bytes;
        std::string read;  // the string the document holds
    };
    const std::string replaced = "\xEF\xBF\xBD";  // U+FFFD
    // One replacement is expected for each byte that fits no character, not one for the whole
    // sequence: the surrogate's three bytes give three. The last case is well formed and must come
    // back unchanged. The literal "a\xFF" is closed before the b, which would otherwise be read as
    // another hexadecimal digit.
    for (const Case& c : {Case{"a\xFF" "b", "a" + replaced + "b"}, Case{"\x80", replaced},
                          Case{"\xC0\x80", replaced + replaced},             // overlong NUL
                          Case{"\xED\xA0\x80", replaced + replaced + replaced},  // a surrogate
                          Case{"\xE3\x81", replaced + replaced},             // cut short
                          Case{"\xF4\x90\x80\x80", replaced + replaced + replaced + replaced},  // past U+10FFFF
                          Case{"\xE3\x81\x82\xF0\x9F\x8E\xB2", "\xE3\x81\x82\xF0\x9F\x8E\xB2"}}) {
        EXPECT_EQ(ReadJson(JsonString(c.bytes)).get<std::string>(), c.read) << JsonString(c.bytes);
    }
    // All 256 values, zero included, in one string: only that the result can be read is checked,
    // not what it holds.
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    EXPECT_NO_THROW(ReadJson(JsonString(everyByte)));
}

TEST(Json, DecimalsAreFixedRoundedToTheNearest) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 99.95 carries into a new digit, and -0.04 keeps its sign although only zeros are left.
    for (const Case& c : {Case{40.0, 1, "40.0"}, Case{2.5, 3, "2.500"}, Case{0.0, 3, "0.000"},
                          Case{2.0 / 3, 3, "0.667"}, Case{1e6 / 7, 1, "142857.1"}, Case{99.95, 1, "100.0"},
                          Case{0.25, 1, "0.2"},  // the double is exactly a half: to the even digit
                          Case{1e21, 1, "1000000000000000000000.0"}, Case{-0.04, 1, "-0.0"}}) {
        EXPECT_EQ(JsonDecimal(c.value, c.decimals), c.text) << c.value;
    }
    // The largest double is written whole, all 309 digits of it.
    const std::string largest = JsonDecimal(DBL_MAX, 3);
    // 309 digits, then the point and three decimals.
    EXPECT_EQ(largest.size(), 309u + 4u);
    EXPECT_EQ(largest.substr(0, 5), "17976");
    EXPECT_EQ(largest.substr(largest.size() - 4), ".000");
}

TEST(Json, ObjectsKeepTheOrderTheirMembersWereAddedIn) {
    const auto filled = [](JsonObject::Layout layout) {
        JsonObject object(layout);
        // The two numbers need a signed and an unsigned 64-bit range, so passing both through one
        // type would spoil one of them. The keys are out of alphabetical order on purpose, so that
        // a sorted object would fail the checks below.
        object.Number("b", -1)
            .Number("a", UINT64_MAX)
            .Bool("z", false)
            .Null("n")
            .String("s\"", "x\ny")
            .Decimal("d", 1.5, 2)
            .Json("l", JsonNumbers(std::vector<int>{1, -2}));
        return object.Text();
    };
    const std::string oneLine = filled(JsonObject::Layout::OneLine);
    EXPECT_EQ(oneLine, R"({"b":-1,"a":18446744073709551615,"z":false,"n":null,"s\"":"x\ny","d":1.50,"l":[1,-2]})");
    const std::string lines = filled(JsonObject::Layout::LinePerMember);
    // Only the members are spread over lines. The nested array stays as compact as it was handed
    // over, and there is no newline after the last brace.
    EXPECT_EQ(lines, "{\n"
                     "  \"b\": -1,\n"
                     "  \"a\": 18446744073709551615,\n"
                     "  \"z\": false,\n"
                     "  \"n\": null,\n"
                     "  \"s\\\"\": \"x\\ny\",\n"
                     "  \"d\": 1.50,\n"
                     "  \"l\": [1,-2]\n"
                     "}");
    // Both layouts must read back alike, with the quote in the key and the newline in the value
    // unescaped again.
    for (const std::string& text : {oneLine, lines}) {
        const Json read = ReadJson(text);
        EXPECT_EQ(Keys(read), (std::vector<std::string>{"b", "a", "z", "n", "s\"", "d", "l"})) << text;
        EXPECT_EQ(read["s\""].get<std::string>(), "x\ny");
    }
    // Nothing in it: the same two braces in either layout.
    EXPECT_EQ(JsonObject(JsonObject::Layout::OneLine).Text(), "{}");
    EXPECT_EQ(JsonObject(JsonObject::Layout::LinePerMember).Text(), "{}");
    EXPECT_EQ(JsonNumbers(std::vector<long long>{}), "[]");
}

}  // namespace
}  // namespace masu::sim::test
