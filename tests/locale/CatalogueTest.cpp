// Reading .mo files: what msgfmt writes in either byte order, the file's own
// offsets, contexts kept apart, and every kind of damage refused with a
// reason, never read out of bounds (the sanitizer build watches that).
#include "locale/Catalogue.h"
#include "tests/locale/Fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

namespace masu::locale {
namespace {

using test::MoEntry;
using namespace std::string_literals;

// The same source in two contexts, a text with a line break, an entry
// msgfmt leaves out (fuzzy) and one it keeps untranslated.
const std::string kPo = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgctxt "panel"
msgid "休"
msgstr "Rests"

msgctxt "rest"
msgid "休"
msgstr "R"

msgctxt "message"
msgid "{name}さんの番です。\nさいころを振ってください。"
msgstr "It is {name}'s turn.\nRoll the die."

#, fuzzy
msgctxt "square"
msgid "ゴール"
msgstr "Finish"

msgctxt "square"
msgid "スタート"
msgstr ""

msgid "コンテキストなし"
msgstr "No context"
)";

// Holds the reader to kPo, so it must change together with that text. Of the six entries below the
// header, the fuzzy and the untranslated one drop out, which leaves the 4 that Size() must give.
void ExpectTheFixture(const Catalogue& catalogue) {
    // Turns a null result into "(none)", so that a missing entry shows up as a failed comparison
    // and not as a null pointer followed. No translation in kPo may therefore read "(none)".
    const auto found = [&](std::string_view context, std::string_view source) {
        const std::string* translation = catalogue.Find(context, source);
        return translation != nullptr ? *translation : std::string("(none)");
    };
    EXPECT_EQ(found("panel", "休"), "Rests");
    EXPECT_EQ(found("rest", "休"), "R");
    EXPECT_EQ(found("message", "{name}さんの番です。\nさいころを振ってください。"), "It is {name}'s turn.\nRoll the die.");
    EXPECT_EQ(found("", "コンテキストなし"), "No context");
    EXPECT_EQ(found("square", "ゴール"), "(none)");    // fuzzy
    EXPECT_EQ(found("square", "スタート"), "(none)");  // untranslated
    // Near misses: a context the file lacks, no context for a source that has two, and a source
    // with a space added. Lookup must match both parts exactly and never fall back to another
    // context.
    EXPECT_EQ(found("die", "休"), "(none)");
    EXPECT_EQ(found("", "休"), "(none)");
    EXPECT_EQ(found("panel", "休 "), "(none)");
    EXPECT_EQ(found("", ""), "(none)");  // the header is no text
    EXPECT_EQ(catalogue.Size(), 4u);
}

// The entries must come out the same from both files, so the reader has to take the byte order
// from the file and not from the machine it runs on.
TEST(ReadCatalogue, ReadsWhatMsgfmtWritesInEitherByteOrder) {
    for (const std::string endianness : {"little", "big"}) {
        SCOPED_TRACE(endianness);
        const std::string bytes = test::Msgfmt(kPo, endianness);
        // Stops here if msgfmt gave nothing, so that a failed tool is not taken for a failed
        // reader.
        ASSERT_FALSE(bytes.empty());
        const CatalogueRead read = ReadCatalogue(bytes);
        ASSERT_EQ(read.error, "");
        ExpectTheFixture(read.catalogue);
    }
}

// The small file most tests below start from. In a .mo file the byte 4 joins context and source
// into one key, and the entry with the empty source is the header, so four entries give a Size()
// of 3. The damage cases address entries by position, so a change of order or number here reaches
// them too.
const std::vector<MoEntry> kEntries = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"square\x04スタート", "Start"},
    {"square\x04ゴール", "Goal"},
    {"color\x04赤", "Red"},
};

// A reader that assumed the tables follow the header directly would pass on ordinary files; this
// one has its originals elsewhere and only the header's offset tells where.
TEST(ReadCatalogue, FollowsTheFilesOwnOffsetsInEitherByteOrder) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        std::string bytes = test::WriteMo(kEntries, big);
        // Move the table of originals to the end, behind a gap, as a writer may.
        const std::uint32_t originals = test::GetWord(bytes, test::kOriginalsAt, big);
        // Each table entry is two 4-byte words, a length and an offset, hence 8 bytes; the four
        // entries make 32.
        const std::string table = bytes.substr(originals, 8 * kEntries.size());
        // The old place is filled with 0xff, so that a reader still looking there finds lengths of
        // 4294967295 and fails instead of passing on stale data.
        bytes.replace(originals, table.size(), std::string(table.size(), '\xff'));
        bytes += std::string(5, '\0');
        // Must come before the table is appended: until then bytes.size() is the very offset at
        // which the table will start.
        test::PutWord(bytes, test::kOriginalsAt, static_cast<std::uint32_t>(bytes.size()), big);
        bytes += table;
        const CatalogueRead read = ReadCatalogue(bytes);
        ASSERT_EQ(read.error, "");
        EXPECT_EQ(read.catalogue.Size(), 3u);
        ASSERT_NE(read.catalogue.Find("square", "ゴール"), nullptr);
        EXPECT_EQ(*read.catalogue.Find("square", "ゴール"), "Goal");
        ASSERT_NE(read.catalogue.Find("color", "赤"), nullptr);
        EXPECT_EQ(*read.catalogue.Find("color", "赤"), "Red");
    }
}

// Both strings need the s suffix: they hold a NUL between singular and plural, and a plain literal
// would be cut off there. The key is the part of the original before that NUL, and Find gives the
// part of the translation before it.
TEST(ReadCatalogue, TakesTheFirstFormOfAPluralEntry) {
    const CatalogueRead read = ReadCatalogue(test::WriteMo({{"message\x04{count}マス\0{count}マス"s, "{count} square\0{count} squares"s}}));
    ASSERT_EQ(read.error, "");
    ASSERT_NE(read.catalogue.Find("message", "{count}マス"), nullptr);
    EXPECT_EQ(*read.catalogue.Find("message", "{count}マス"), "{count} square");
}

// A catalogue of one language with one plural entry: form i reads "form
// i: {rests}", beside a text with one form.
std::string PluralPo(const std::string& language, const std::string& pluralForms, int forms) {
    // The doubled backslashes put a literal \n into the .po text, which msgfmt turns into the line
    // breaks of the header; a real line break inside the quotes would not be valid there.
    std::string po = "msgid \"\"\nmsgstr \"\"\n\"Language: " + language +
                     "\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Plural-Forms: " + pluralForms +
                     "\\n\"\n\n#, python-brace-format\nmsgctxt \"panel\"\nmsgid \"休: {rests}\"\n"
                     "msgid_plural \"休: {rests}\"\n";
    // One msgstr[i] line for each form, numbered from 0; with 3 forms the last reads "form 2:
    // {rests}". The number in the text lets a test see which form was chosen.
    for (int i = 0; i < forms; ++i) po += "msgstr[" + std::to_string(i) + "] \"form " + std::to_string(i) + ": {rests}\"\n";
    return po + "\nmsgctxt \"square\"\nmsgid \"ゴール\"\nmsgstr \"" + language + " goal\"\n";
}

// One language's rule beside the forms expected of it. The field forms has to equal the rule's
// nplurals, as it sets how many msgstr lines are written and is compared with what the reader
// found.
struct PluralLanguage {
    std::string language;
    std::string pluralForms;
    int forms;
    std::vector<int> chosen;  // the form for 1, 2, 5, 11, 21, 22
};

// Follows each rule through msgfmt and the reader. For Russian, 21 gives 0 (21%10 is 1, 21%100 is
// not 11), 11 gives 2, and 22 gives 1 (22%10 is 2, 22%100 is at least 20). The Polish rule differs
// at 21: only n==1 gives 0 there, so 21 falls through to 2. For Arabic, 5 gives 3 and 11, 21 and
// 22 all give 4.
TEST(ReadCatalogue, ChoosesThePluralFormTheCataloguesRuleGives) {
    const std::vector<PluralLanguage> languages = {
        {"ru", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         3, {0, 1, 2, 2, 0, 1}},
        {"pl", "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 3,
         {0, 1, 2, 2, 2, 1}},
        {"ar", "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5);",
         6, {1, 2, 3, 4, 4, 4}},
    };
    // The position of a count here is its position in each language's chosen list, so the two must
    // change together.
    const unsigned long counts[] = {1, 2, 5, 11, 21, 22};
    for (const PluralLanguage& language : languages) {
        SCOPED_TRACE(language.language);
        const CatalogueRead read = ReadCatalogue(test::Msgfmt(PluralPo(language.language, language.pluralForms, language.forms)));
        ASSERT_EQ(read.error, "");
        EXPECT_EQ(read.catalogue.Plural().Forms(), static_cast<std::size_t>(language.forms));
        for (std::size_t i = 0; i < std::size(counts); ++i) {
            const std::string* form = read.catalogue.FindPlural("panel", "休: {rests}", counts[i]);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(*form, "form " + std::to_string(language.chosen[i]) + ": {rests}") << "n = " << counts[i];
        }
        // The first form where one text is asked for; one form whatever the number.
        ASSERT_NE(read.catalogue.Find("panel", "休: {rests}"), nullptr);
        EXPECT_EQ(*read.catalogue.Find("panel", "休: {rests}"), "form 0: {rests}");
        // An entry without plural forms ignores the rule: for 5 the Russian rule says form 2, yet
        // the single text is given.
        ASSERT_NE(read.catalogue.FindPlural("square", "ゴール", 5), nullptr);
        EXPECT_EQ(*read.catalogue.FindPlural("square", "ゴール", 5), language.language + " goal");
        // A source the file lacks, then one with a space added: both give null, not a nearby entry
        // or the first form.
        EXPECT_EQ(read.catalogue.FindPlural("square", "スタート", 5), nullptr);
        EXPECT_EQ(read.catalogue.FindPlural("panel", "休: {rests} ", 5), nullptr);
    }
}

// One file whose rule or entry falls short, with the text expected for each count. The header is
// added after a Content-Type line and has to end in a line break of its own unless it is empty.
struct PluralFallback {
    std::string what;
    std::string header;
    std::string forms;  // as the file holds them, NUL between two
    std::vector<std::string> chosen;  // for 0, 1, 2, 5
};

// None of these faults refuses the catalogue; only the choice of form falls back. With nplurals=3
// and the forms "zero" and "one", 2 and 5 ask for form 2, which is not there, and get "zero". With
// an empty form 1, the count 1 gets "zero" while 2 and 5 still find "many" at form 2. Without a
// rule, n != 1 decides, so 0 takes "other".
TEST(ReadCatalogue, TakesTheFirstFormWhereTheRuleOrTheEntryCannotSay) {
    const std::vector<PluralFallback> cases = {
        {"no rule: gettext's own", "", "one\0other"s, {"other", "one", "other", "other"}},
        {"a rule that divides by zero", "Plural-Forms: nplurals=2; plural=n/0;\n", "one\0other"s,
         {"one", "one", "one", "one"}},
        {"a rule that cannot be read", "Plural-Forms: nplurals=2; plural=(n != 1;\n", "one\0other"s,
         {"one", "one", "one", "one"}},
        {"a rule nested too deep", "Plural-Forms: nplurals=2; plural=" + std::string(1000, '(') + "n != 1" +
                                       std::string(1000, ')') + ";\n", "one\0other"s, {"one", "one", "one", "one"}},
        {"a rule of 1000 forms", "Plural-Forms: nplurals=1000; plural=n;\n", "one\0other"s,
         {"one", "one", "one", "one"}},
        {"fewer forms than the rule", "Plural-Forms: nplurals=3; plural=n>2 ? 2 : n;\n", "zero\0one"s,
         {"zero", "one", "zero", "zero"}},
        {"an empty form", "Plural-Forms: nplurals=3; plural=n>2 ? 2 : n;\n", "zero\0\0many"s,
         {"zero", "zero", "many", "many"}},
        {"one form, as a text of one", "Plural-Forms: nplurals=2; plural=n != 1;\n", "only", {"only", "only", "only", "only"}},
    };
    for (const PluralFallback& c : cases) {
        SCOPED_TRACE(c.what);
        const CatalogueRead read = ReadCatalogue(test::WriteMo(
            {{"", "Content-Type: text/plain; charset=UTF-8\n" + c.header}, {"panel\x04休\0休"s, c.forms}}));
        ASSERT_EQ(read.error, "");
        const unsigned long counts[] = {0, 1, 2, 5};
        for (std::size_t i = 0; i < std::size(counts); ++i) {
            const std::string* form = read.catalogue.FindPlural("panel", "休", counts[i]);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(*form, c.chosen[i]) << "n = " << counts[i];
        }
    }
}

// The bad byte lies in the second form, behind a NUL. A check that stopped at the first form would
// let it through, and a later lookup would hand it out; here the whole file is refused and nothing
// is kept.
TEST(ReadCatalogue, RefusesAPluralEntryWithAFormNotInUtf8) {
    const CatalogueRead read = ReadCatalogue(test::WriteMo({{"panel\x04休\0休"s, "one\0\xff"s}}));
    EXPECT_EQ(read.error, "its translation 0 is not UTF-8");
    EXPECT_EQ(read.catalogue.Size(), 0u);
}

TEST(ReadCatalogue, KeepsEveryFormARuleCanChooseBehindAMillionMore) {
    // A translation of the 16 forms a rule may have, then a million empty
    // ones and one more, as a crafted file may have: each of the 16 is
    // found, and what follows is kept as no more than one of them.
    std::string forms = "form 0";
    // The s suffix keeps the leading NUL of each piece; without it the literal would be empty and
    // the forms would run together as digits.
    for (int i = 1; i < 16; ++i) forms += "\0form "s + std::to_string(i);
    forms += std::string(1000000, '\0') + "last";
    const CatalogueRead read = ReadCatalogue(test::WriteMo(
        {{"", "Plural-Forms: nplurals=16; plural=n;\n"}, {"panel\x04休\0休"s, forms}}));
    ASSERT_EQ(read.error, "");
    // The rule is plural=n with 16 forms, so 0 to 15 each choose their own form. 16 is one past
    // the last and takes form 0, not the empty string that follows in the file.
    for (unsigned long n = 0; n <= 16; ++n) {
        const std::string* form = read.catalogue.FindPlural("panel", "休", n);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(*form, "form " + std::to_string(n == 16 ? 0 : n));
    }
    // The limit comes to 121 bytes: 117 for the 16 forms with the 15 NULs between them, and 4 for
    // "last". Keeping the run of NULs would exceed it by far.
    EXPECT_LE(read.catalogue.KeptBytes(), forms.size() - 1000000);
}

// One way to spoil a good file. The function changes the bytes in place, and the reason need only
// occur somewhere in the error.
struct Damage {
    std::string what;
    std::function<void(std::string&)> damage;
    std::string reason;  // a part of the error
};

TEST(ReadCatalogue, RefusesDamagedAndForeignFilesWithAReason) {
    const std::string good = test::WriteMo(kEntries);
    // Taken from the good file before any damage, so the cases can reach into the tables wherever
    // WriteMo puts them.
    const std::uint32_t originals = test::GetWord(good, test::kOriginalsAt);
    const std::uint32_t translations = test::GetWord(good, test::kTranslationsAt);
    // Makes a damage that overwrites one word. The inner lambda copies at and value, because it
    // runs long after this call has returned and its parameters are gone.
    const auto word = [](std::size_t at, std::uint32_t value) {
        return [=](std::string& bytes) { test::PutWord(bytes, at, value); };
    };
    // In the tables, entry i starts at 8 * i with its length, and its offset follows 4 bytes on:
    // originals + 8 + 4 is the offset of original 1, translations + 16 the length of translation
    // 2. The wrapping case guards the bounds check: 0xfffffffc plus a table of 32 bytes is 28 in
    // 32 bits, which would seem to lie inside the file.
    const std::vector<Damage> cases = {
        {"empty", [](std::string& b) { b.clear(); }, "too short for a catalogue (0 bytes)"},
        {"a header cut short", [](std::string& b) { b.resize(27); }, "too short"},
        {"a foreign file", [](std::string& b) { b.replace(0, 4, "\x7f" "ELF"); }, "not a gettext catalogue"},
        {"a text file", [](std::string& b) { b = std::string(64, 'x'); }, "not a gettext catalogue"},
        {"a newer format", word(4, 2u << 16), "format revision 2"},
        {"a huge count", word(test::kCountAt, 0xffffffff), "table of originals (4294967295 entries) runs past"},
        {"one entry too many", word(test::kCountAt, 5), "runs past the end"},
        {"originals past the end", word(test::kOriginalsAt, static_cast<std::uint32_t>(good.size())), "table of originals"},
        {"originals offset wraps", word(test::kOriginalsAt, 0xfffffffc), "table of originals"},
        {"translations past the end", word(test::kTranslationsAt, 0xffffffff), "table of translations"},
        {"a string's offset past the end", word(originals + 8 + 4, static_cast<std::uint32_t>(good.size())),
         "original 1 runs past the end"},
        {"a string's offset wraps", word(translations + 8 + 4, 0xfffffff0), "translation 1 runs past the end"},
        {"a string's length past the end", word(translations + 16, 0xffffffff), "translation 2 runs past the end"},
        {"a string's length one too long", [&](std::string& b) {
             // One more byte takes the string's own NUL into its text, so the terminator is looked
             // for one byte too far on.
             test::PutWord(b, translations + 16, test::GetWord(b, translations + 16) + 1);
         }, "translation 2 is not terminated"},
        {"a translation not UTF-8", [&](std::string& b) { b[test::GetWord(b, translations + 12)] = '\xff'; },
         "translation 1 is not UTF-8"},
    };
    for (const Damage& c : cases) {
        // Each case starts from a fresh copy, so no damage adds to the one before.
        std::string bytes = good;
        c.damage(bytes);
        const CatalogueRead read = ReadCatalogue(bytes);
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.what << ": " << read.error;
        // Besides the reason, each refusal must keep to one line and leave no entries behind, so
        // that a caller cannot use half a catalogue.
        EXPECT_EQ(read.error.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(read.catalogue.Size(), 0u) << c.what;
    }
}

// The entry itself is plain ASCII and so valid UTF-8; the refusal has to come from the charset the
// header names, not from the bytes of the texts.
TEST(ReadCatalogue, RefusesACatalogueNotInUtf8) {
    const std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                           "msgctxt \"color\"\nmsgid \"red\"\nmsgstr \"rouge\"\n";
    const CatalogueRead read = ReadCatalogue(test::Msgfmt(po));
    EXPECT_EQ(read.error, "it is written in ISO-8859-1, not UTF-8");
}

// Every length from 0 to one byte short of the whole must be refused. This relies on WriteMo
// leaving no unused bytes at the end: such bytes are allowed, and a cut among them would read
// without error.
TEST(ReadCatalogue, RefusesEveryCutOfAFile) {
    for (const bool big : {false, true}) {
        const std::string good = test::WriteMo(kEntries, big);
        for (std::size_t size = 0; size < good.size(); ++size) {
            EXPECT_NE(ReadCatalogue(good.substr(0, size)).error, "") << size << " bytes";
        }
    }
}

TEST(ReadCatalogue, SurvivesAnyByteChanged) {
    // Whatever a flipped byte does, the reader stays inside the file.
    const std::string good = test::WriteMo(kEntries);
    for (std::size_t at = 0; at < good.size(); ++at) {
        // A change may do no harm, as when a letter of a translation becomes 0x7f, which is still
        // UTF-8. So either outcome passes, and only an error together with kept entries fails.
        for (const char value : {'\x00', '\x7f', '\xff'}) {
            std::string bytes = good;
            bytes[at] = value;
            const CatalogueRead read = ReadCatalogue(bytes);
            EXPECT_TRUE(read.error.empty() || read.catalogue.Size() == 0) << at;
        }
    }
}

// A crafted catalogue: `count` entries whose strings all lie in one
// region of `shared` bytes. Each entry's original is either a short name of
// its own or the shared string itself; every translation is the shared
// string, or (with `suffixes`) entry i's original and translation both
// start i bytes into it, so that no two are the same string.
struct Crafted {
    // With suffixes, count may be at most shared + 1: entry i is shared - i bytes long, and a
    // larger i would wrap the unsigned length.
    std::uint32_t count = 0;
    std::size_t shared = 0;
    // Has no effect when suffixes is set, since the originals then lie in the shared string
    // anyway.
    bool sameOriginals = false;
    bool suffixes = false;
};

// Lays out the header of 28 bytes, the two tables of 8 bytes an entry, the shared string, and then
// any names. For 1,000 entries the translations table starts at 8028 and the shared string at
// 16028. The bytes are built by hand because the tables must point several entries at the same
// place.
std::string CraftedMo(const Crafted& c) {
    std::string bytes(28 + 16 * std::size_t{c.count}, '\0');
    const std::uint32_t originals = 28, translations = originals + 8 * c.count;
    // Seven words in file order: the magic number, the revision, the count, the two table offsets,
    // and a hash table of size 0, which means there is none.
    const std::uint32_t header[] = {0x950412de, 0, c.count, originals, translations, 0, 0};
    for (std::size_t i = 0; i < 7; ++i) test::PutWord(bytes, 4 * i, header[i]);
    const auto sharedAt = static_cast<std::uint32_t>(bytes.size());
    // One NUL serves all suffixes, as each ends where the whole string does: with 16 shared bytes,
    // entry 3 starts 3 bytes in and is 13 long.
    bytes += std::string(c.shared, 'x') + '\0';
    const auto shared = static_cast<std::uint32_t>(c.shared);
    for (std::uint32_t i = 0; i < c.count; ++i) {
        // These two hold the translation's place first and are written to its table below. Unless
        // a name then replaces them, the same values go into the originals table, which makes
        // original and translation one string.
        std::uint32_t at = sharedAt, length = shared;
        if (c.suffixes) {
            at += i;
            length -= i;
        }
        test::PutWord(bytes, translations + 8 * i, length);
        test::PutWord(bytes, translations + 8 * i + 4, at);
        if (!c.sameOriginals && !c.suffixes) {
            const std::string name = "source " + std::to_string(i);
            // The offset has to be taken before the name is appended, while the end of the file is
            // still where the name will start.
            at = static_cast<std::uint32_t>(bytes.size());
            length = static_cast<std::uint32_t>(name.size());
            bytes += name + '\0';
        }
        test::PutWord(bytes, originals + 8 * i, length);
        test::PutWord(bytes, originals + 8 * i + 4, at);
    }
    return bytes;
}

TEST(ReadCatalogue, ReadsEachSharedStringOnceAndKeepsItOnce) {
    // 1,000 entries that share one 64 KiB translation (or their original
    // too): without sharing, 64 MB kept or checked for a file of 80 kB.
    for (const bool sameOriginals : {false, true}) {
        SCOPED_TRACE(sameOriginals ? "one original" : "an original each");
        const std::string bytes = CraftedMo({.count = 1000, .shared = 64 << 10, .sameOriginals = sameOriginals});
        const CatalogueRead read = ReadCatalogue(bytes);
        ASSERT_EQ(read.error, "");
        // Entries with the same key count once, so a thousand with one original leave a single
        // text.
        EXPECT_EQ(read.catalogue.Size(), sameOriginals ? 1u : 1000u);
        // Checking the 65,536 shared bytes just twice would come to 131,072, more than either file
        // holds, so this limit proves that each place is checked once.
        EXPECT_LE(read.bytesChecked, bytes.size());
        EXPECT_LE(read.catalogue.KeptBytes(), 2 * bytes.size());  // the one string, as a key and a text
        // The last entry is looked up in full to show that sharing did not leave later entries
        // without their text.
        const std::string* last = read.catalogue.Find("", sameOriginals ? std::string(64 << 10, 'x') : "source 999");
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(*last, std::string(64 << 10, 'x'));
    }
}

TEST(ReadCatalogue, RefusesStringsThatOverlapToMoreThanTheFile) {
    // Each entry one byte further into one string: 2,000 different strings
    // of 2 MB in all from a file of 34 kB.
    const std::string bytes = CraftedMo({.count = 2000, .shared = 2000, .suffixes = true});
    // The file has 34,029 bytes, while the suffixes, 2000 down to 1 byte long, add up to
    // 2,001,000.
    const CatalogueRead read = ReadCatalogue(bytes);
    EXPECT_EQ(read.error, "its strings overlap: they add up to more than the file's " +
                              std::to_string(bytes.size()) + " bytes");
    // The reader has to stop soon after the sum passes the file's size. Adding up everything first
    // and refusing afterwards would give the same error but fail here.
    EXPECT_LE(read.bytesChecked, 2 * bytes.size());
    EXPECT_EQ(read.catalogue.Size(), 0u);
    // Where they fit, they are read.
    EXPECT_EQ(ReadCatalogue(CraftedMo({.count = 4, .shared = 16, .suffixes = true})).error, "");
}

TEST(ReadCatalogue, RefusesMoreEntriesThanAGameCouldHave) {
    // The limit is on the count the file states, not on distinct texts: all entries here are the
    // same one-byte string, which also keeps the file near 1 MB. 65536 itself is still read.
    const std::string bytes = CraftedMo({.count = 65537, .shared = 1, .sameOriginals = true});
    EXPECT_EQ(ReadCatalogue(bytes).error, "it has 65537 entries, more than the 65536 this game reads");
    EXPECT_EQ(ReadCatalogue(CraftedMo({.count = 65536, .shared = 1, .sameOriginals = true})).error, "");
}

TEST(ReadCatalogue, AnEntryTranslatedAsItsOwnKeyIsUntranslated) {
    // Translations that are the originals, context separator and all: the
    // game's own text shows, never "square\x04...".
    std::string bytes = test::WriteMo(kEntries);
    // Points the translations at the table of originals, so every entry translates to its own key.
    // The header's translation becomes the empty string, which is no error either.
    test::PutWord(bytes, test::kTranslationsAt, test::GetWord(bytes, test::kOriginalsAt));
    const CatalogueRead read = ReadCatalogue(bytes);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.catalogue.Size(), 0u);
    EXPECT_EQ(read.catalogue.Find("square", "スタート"), nullptr);
    // The separator alone decides, wherever it stands and even if the text is not the key. Equal
    // strings without it do count as translated, as the shared originals from CraftedMo show.
    const CatalogueRead separator = ReadCatalogue(test::WriteMo({{"square\x04スタート", "Start\x04square"}}));
    EXPECT_EQ(separator.catalogue.Find("square", "スタート"), nullptr);
}

// The kind of file has to be settled before its contents are read: a fifo without a writer would
// hang the test instead of failing it.
TEST(LoadCatalogue, RefusesWhatIsNoRegularFileAndNamesTheFile) {
    const std::filesystem::path folder = test::TestFolder();
    // mkfifo fails if the name is taken, so the test needs a folder without a fifo left from an
    // earlier run.
    ASSERT_EQ(mkfifo((folder / "fifo.mo").c_str(), 0600), 0);  // would block a plain read
    std::filesystem::create_directory(folder / "folder.mo");
    // These are the first four bytes of a little-endian catalogue, so the file is refused for its
    // length and not as a foreign one.
    test::WriteFile(folder / "short.mo", "\xde\x12\x04\x95");
    test::WriteFile(folder / "good.mo", test::WriteMo(kEntries));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing.mo", "is refused: it does not exist"},
        {"fifo.mo", "is refused: it is not a regular file"},
        {"folder.mo", "is refused: it is not a regular file"},
        {"short.mo", "is refused: it is too short for a catalogue (4 bytes)"},
    };
    for (const auto& [name, reason] : cases) {
        const CatalogueRead read = LoadCatalogue(folder / name);
        // The whole error is compared, path included, which works only while the test folder's
        // path has no characters that the error would show escaped.
        EXPECT_EQ(read.error, "the catalogue " + (folder / name).string() + " " + reason);
    }
    const CatalogueRead read = LoadCatalogue(folder / "good.mo");
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.catalogue.Size(), 3u);
}

TEST(LoadCatalogue, RefusesAFileThatCannotBeReadInOneLine) {
    // A read error must not escape as an exception: /proc/self/pagemap is a
    // regular file of size 0 that refuses reads not a multiple of 8 bytes
    // (EINVAL), and a folder behind a link fails every read (EISDIR).
    const std::filesystem::path folder = test::TestFolder();
    std::filesystem::create_directory(folder / "folder");
    // The link's target is a regular file, so it passes the check of its kind and the failure
    // comes only with the read itself. The other link leads to a folder and is refused before
    // that, which shows that the check follows links.
    std::filesystem::create_symlink("/proc/self/pagemap", folder / "pagemap.mo");
    std::filesystem::create_symlink(folder / "folder", folder / "linked-folder.mo");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pagemap.mo", "is refused: it cannot be read (Invalid argument)"},
        {"linked-folder.mo", "is refused: it is not a regular file"},
    };
    for (const auto& [name, reason] : cases) {
        const CatalogueRead read = LoadCatalogue(folder / name);
        EXPECT_EQ(read.error, "the catalogue " + (folder / name).string() + " " + reason);
        EXPECT_EQ(read.catalogue.Size(), 0u);
    }
}

TEST(LoadCatalogue, ReadsAFileOfTheLargestSizeAndRefusesOneByteMore) {
    const std::filesystem::path folder = test::TestFolder();
    // 16 MiB, or 16,777,216 bytes, and the limit is inclusive. It mirrors the reader's own, so the
    // two must change together.
    constexpr std::size_t kLargest = 16u << 20;
    std::string bytes = test::WriteMo(kEntries);
    bytes.resize(kLargest, '\0');  // unused bytes after the strings, as a writer may leave
    for (const std::size_t size : {kLargest - 1, kLargest, kLargest + 1}) {
        SCOPED_TRACE(size);
        // Shrinks or grows only the padding, as the entries take up far less; the three files
        // differ in nothing but their size.
        bytes.resize(size, '\0');
        test::WriteFile(folder / "large.mo", bytes);
        const CatalogueRead read = LoadCatalogue(folder / "large.mo");
        if (size <= kLargest) {
            EXPECT_EQ(read.error, "");
            EXPECT_EQ(read.catalogue.Size(), 3u);
        } else {
            EXPECT_EQ(read.error, "the catalogue " + (folder / "large.mo").string() +
                                      " is refused: it is larger than 16 MiB");
        }
    }
}

TEST(LoadCatalogue, ShowsAnOddFileNamePrintably) {
    const std::filesystem::path folder = test::TestFolder();
    // No such file is written: the error for a missing one is enough to show the name. The line
    // break and the escape byte must appear as \x0a and \x1b, so that the message stays on one
    // line and a terminal does not act on it, while the printable rest stays as it is.
    const CatalogueRead read = LoadCatalogue(folder / "bad\n\x1b]0;name.mo");
    EXPECT_NE(read.error.find("bad\\x0a\\x1b]0;name.mo"), std::string::npos) << read.error;
}

}  // namespace
}  // namespace masu::locale
