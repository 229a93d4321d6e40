// Bytes from files and arguments as messages show them.
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace masu::text {
namespace {

TEST(MessageText, ControlCharactersAndBytesThatAreNotUtf8AreEscaped) {
    struct Case {
        std::string text;
        std::string shown;
    };
    for (const Case& c : {
             Case{"plain/path 1.draws", "plain/path 1.draws"},
             Case{"プレーヤー1 🎲", "プレーヤー1 🎲"},
             Case{"\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
             Case{std::string("a\0b", 3), "a\\x00b"},
             Case{"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
             Case{"\x7f", "\\x7f"},
             Case{"\xc2\x9b" "2J", "\\xc2\\x9b2J"},         // the one-byte CSI of C1, in UTF-8
             Case{"\xc2\xa0", "\xc2\xa0"},                  // a no-break space is printable
             Case{"\xff\xfe", "\\xff\\xfe"},
             Case{"\xc0\xaf", "\\xc0\\xaf"},                // overlong '/'
             Case{"\xed\xa0\x80", "\\xed\\xa0\\x80"},        // a surrogate
             Case{"\xe3\x81", "\\xe3\\x81"},                // cut short
             Case{"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
         }) {
        EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
    }
}

TEST(MessageText, LongValuesAreCutAtACharacterBoundary) {
    EXPECT_EQ(Shown(std::string(80, 'x')), std::string(80, 'x'));
    EXPECT_EQ(Shown(std::string(81, 'x')), std::string(80, 'x') + "...");
    std::string kana;
    for (int i = 0; i < 30; ++i) kana += "あ";  // three bytes each
    EXPECT_EQ(Shown(kana), kana.substr(0, 78) + "...");
    EXPECT_EQ(Shown(std::string(100, '\x1b'), 4), "\\x1b\\x1b\\x1b\\x1b...");
    // Bytes that are not UTF-8 are cut within the last three bytes.
    EXPECT_EQ(Shown(std::string(100, '\x80'), 4), "\\x80...");
}

}  // namespace
}  // namespace masu::text
