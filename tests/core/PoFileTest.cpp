// The tests' reader of catalogues reads what msgfmt reads: contexts,
// continued strings, C escapes, untranslated and fuzzy entries; and names
// the line of a file that is not a catalogue.
#include <gtest/gtest.h>

#include "tests/support/PoFile.h"

namespace masu {
namespace {

// The catalogue is a raw string, so its backslashes reach the reader untouched and it is the
// reader that decodes them. Hexadecimal \x41 and octal \101 are both the letter A.
TEST(PoFile, ReadsEntriesAsMsgfmtDoes) {
    std::string header;
    const std::vector<PoEntry> entries = ParsePo(R"(# header
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=n != 1;\n"

#: engine/TurnCycle.cpp:57
msgctxt "message"
msgid "{name}さんの番です。"
msgstr "It is "
"{name}'s turn."

msgctxt "square"
msgid "\"\x41\101\t\\\n\r"
msgstr ""

#, fuzzy, c-format
msgctxt "panel"
msgid "位置"
msgstr "Place"

msgid "one"
msgid_plural "many"
msgstr[0] "ein"
msgstr[1] "viele"

#~ msgid "gone"
#~ msgstr "weg"
)", "test.po", &header);
    // The entry with the empty msgid goes to `header`, and the obsolete "#~" entry is dropped,
    // which leaves four.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].context, "message");
    EXPECT_EQ(entries[0].Shown(), "It is {name}'s turn.");
    EXPECT_EQ(entries[1].source, "\"AA\t\\\n\r");
    EXPECT_EQ(entries[1].Shown(), entries[1].source);  // untranslated
    EXPECT_TRUE(entries[2].fuzzy);
    // A fuzzy translation is read but not shown; the source text stands in for it.
    EXPECT_EQ(entries[2].Shown(), "位置");
    EXPECT_EQ(entries[3].context, "");
    EXPECT_EQ(entries[3].Shown(), "ein");
    EXPECT_EQ(entries[3].sourcePlural, "many");
    EXPECT_EQ(entries[3].ShownForms(), (std::vector<std::string>{"ein", "viele"}));
    // Without a translation the forms shown are the source alone, as one entry.
    EXPECT_EQ(entries[1].ShownForms(), std::vector<std::string>{entries[1].source});
    EXPECT_EQ(PoHeaderField(header, "Plural-Forms"), "nplurals=2; plural=n != 1;");
    EXPECT_EQ(PoHeaderField(header, "Language"), "");
}

TEST(PoFile, NamesTheLineItCannotRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"msgid \"a\"\nmsgstr \"b\nmsgid \"c\"\nmsgstr \"\"\n", "bad.po:2: "},
        {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"\"\n", "bad.po:2: "},
        {"\"a\"\n", "bad.po:1: "},
        {"msgstr \"a\"\n", "bad.po:1: "},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgfoo \"c\"\n", "bad.po:3: "},
        {"msgid \"a\\q\"\nmsgstr \"\"\n", "bad.po:1: "},
        {"msgid \"a\"\n", "bad.po: "},
        {"msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"c\"\nmsgstr[2] \"d\"\n", "bad.po:4: "},
        {"msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"c\"\nmsgstr[1] \"d\"\n", "bad.po:4: "},
    };
    for (const auto& [text, where] : cases) {
        SCOPED_TRACE(text);
        try {
            ParsePo(text, "bad.po");
            // Reached when ParsePo returns instead of throwing.
            ADD_FAILURE() << "read as a catalogue";
        } catch (const PoError& error) {
            // Just the beginning is compared, so the wording after the place may change freely.
            EXPECT_TRUE(std::string(error.what()).starts_with(where)) << error.what();
        }
    }
    EXPECT_THROW(ReadPoFile("/nonexistent/masumeguri.pot"), PoError);
}

}  // namespace
}  // namespace masu
