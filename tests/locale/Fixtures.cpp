/*
 * Builds what the locale tests read: an environment looked up in a table, .mo files assembled in
 * memory or by msgfmt, and files on disk. WriteMo lays out a catalogue through PutWord, and
 * GetWord reads such a word back in the same byte order. Msgfmt writes its .po text with
 * WriteFile, runs the tool in a folder from TestFolder and returns the result through ReadFile.
 * TestFolder names its folder after the running test, so it must be called while one runs.
 */
#include "tests/locale/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace masu::locale::test {

// The lambda holds its own copy of the table, so a temporary one may be passed. A name with an
// empty value gives an empty string, not nullopt.
Environment Given(const Variables& variables) {
    return [variables](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

// Goes from the most significant byte down; at() throws when the four bytes do not lie inside the
// string.
std::uint32_t GetWord(const std::string& bytes, std::size_t at, bool bigEndian) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word = word << 8 | static_cast<unsigned char>(bytes.at(at + (bigEndian ? i : 3 - i)));
    return word;
}

void PutWord(std::string& bytes, std::size_t at, std::uint32_t word, bool bigEndian) {
    for (int i = 0; i < 4; ++i) bytes.at(at + (bigEndian ? 3 - i : i)) = static_cast<char>(word >> (8 * i) & 0xff);
}

std::string WriteMo(const std::vector<MoEntry>& entries, bool bigEndian) {
    const auto count = static_cast<std::uint32_t>(entries.size());
    // With one entry the translations' table lies at 28, the originals' at 36 and the first string
    // at 44.
    const std::uint32_t translations = 28, originals = translations + 8 * count;
    std::string bytes(originals + 8 * count, '\0');
    const std::uint32_t header[] = {0x950412de, 0, count, originals, translations, 0, 0};
    for (std::size_t i = 0; i < 7; ++i) PutWord(bytes, 4 * i, header[i], bigEndian);
    const auto addString = [&](std::uint32_t table, std::size_t index, const std::string& text) {
        // The length leaves out the NUL. The offset is the end of the file so far, so it must be
        // stored before the text is appended.
        PutWord(bytes, table + 8 * index, static_cast<std::uint32_t>(text.size()), bigEndian);
        PutWord(bytes, table + 8 * index + 4, static_cast<std::uint32_t>(bytes.size()), bigEndian);
        bytes += text;
        bytes += '\0';
    };
    for (std::size_t i = 0; i < entries.size(); ++i) addString(originals, i, entries[i].first);
    for (std::size_t i = 0; i < entries.size(); ++i) addString(translations, i, entries[i].second);
    return bytes;
}

std::filesystem::path TestFolder(const std::string& part) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + part;
    // A parameterized test has a slash in its name, which would make nested folders.
    for (char& c : name) c = (c == '/') ? '_' : c;
    const std::filesystem::path folder = std::filesystem::path(MASU_LOCALE_TEST_DIR) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Msgfmt(const std::string& po, const std::string& endianness) {
    const std::string msgfmt = MASU_MSGFMT;
    // CMake gives a program it did not find a value ending in NOTFOUND.
    if (msgfmt.empty() || msgfmt.ends_with("NOTFOUND") || access(msgfmt.c_str(), X_OK) != 0) {
        ADD_FAILURE() << "msgfmt is missing: install Debian's gettext package (scripts/setup.sh does), then "
                         "configure the build again";
        return {};
    }
    // A folder apart from the test's plain one, since TestFolder empties what it returns.
    const std::filesystem::path folder = TestFolder(".msgfmt-" + endianness);
    WriteFile(folder / "in.po", po);
    const std::string command = "'" + msgfmt + "' --check --endianness=" + endianness + " -o '" +
                                (folder / "out.mo").string() + "' '" + (folder / "in.po").string() + "' 2>'" +
                                (folder / "errors").string() + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "msgfmt refused the fixture: " << ReadFile(folder / "errors");
        return {};
    }
    return ReadFile(folder / "out.mo");
}

}  // namespace masu::locale::test
