// What the locale tests are given: environments as tables, and catalogues
// written byte by byte in either byte order or made by msgfmt from a small
// .po text, each in a folder of the test's own.
#pragma once

#include "locale/Language.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace masu::locale::test {

// An environment of these variables and no others.
using Variables = std::map<std::string, std::string, std::less<>>;
Environment Given(const Variables& variables);

// A source as a .mo file keys it ("context\x04source") and its translation.
using MoEntry = std::pair<std::string, std::string>;

// Where the header's words lie.
inline constexpr std::size_t kCountAt = 8, kOriginalsAt = 12, kTranslationsAt = 16;

// A well-formed .mo file: header, the table of translations, the table of
// originals, then every string; so cutting it anywhere cuts something read.
std::string WriteMo(const std::vector<MoEntry>& entries, bool bigEndian = false);
std::uint32_t GetWord(const std::string& bytes, std::size_t at, bool bigEndian = false);
void PutWord(std::string& bytes, std::size_t at, std::uint32_t word, bool bigEndian = false);

// An empty folder for the running test (and `part` of it), under the build tree.
std::filesystem::path TestFolder(const std::string& part = "");
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);
// The .mo bytes msgfmt makes of `po`; the test fails when msgfmt is missing
// or refuses the text.
std::string Msgfmt(const std::string& po, const std::string& endianness = "little");

}  // namespace masu::locale::test
