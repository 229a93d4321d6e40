#include "locale/Catalogue.h"

#include "cli/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace masu::locale {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
// magic, revision, count, offsets of the two tables, size and offset of the hash table
constexpr std::size_t kHeaderSize = 7 * 4;
// Far above any catalogue of the game's few hundred texts.
constexpr std::uintmax_t kLargestFile = 16u << 20;

// The words and strings of one file, each read only where it lies inside it.
class MoBytes {
public:
    MoBytes(std::string_view bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    std::uint32_t Word(std::uint64_t at) const {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(bytes_[at + (bigEndian_ ? i : 3 - i)]);
            word = word << 8 | byte;
        }
        return word;
    }
    bool Holds(std::uint64_t at, std::uint64_t length) const { return at <= bytes_.size() && length <= bytes_.size() - at; }
    // String `index` of the table at `table`, without its terminating NUL and,
    // for a plural entry, only its first form; an error when it does not fit.
    std::string String(std::uint64_t table, std::uint32_t index, std::string_view tableName,
                       std::string& error) const {
        const std::uint64_t entry = table + std::uint64_t{index} * 8;
        const std::uint32_t length = Word(entry), at = Word(entry + 4);
        if (!Holds(at, std::uint64_t{length} + 1)) {
            error = "its " + std::string(tableName) + " " + std::to_string(index) + " runs past the end of the file";
            return {};
        }
        if (bytes_[at + length] != '\0') {
            error = "its " + std::string(tableName) + " " + std::to_string(index) + " is not terminated";
            return {};
        }
        const std::string_view text = bytes_.substr(at, length);
        return std::string(text.substr(0, text.find('\0')));
    }

private:
    std::string_view bytes_;
    bool bigEndian_;
};

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = cli::Utf8Length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// The charset the header entry names, or empty when it names none.
std::string Charset(std::string_view header) {
    const std::string_view key = "charset=";
    const std::size_t at = header.find(key);
    if (at == std::string_view::npos) return {};
    const std::string_view rest = header.substr(at + key.size());
    return std::string(rest.substr(0, rest.find_first_of(" ;\n")));
}

bool NamesUtf8(std::string charset) {
    for (char& c : charset) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return charset.empty() || charset == "UTF-8" || charset == "UTF8";
}

}  // namespace

const std::string* Catalogue::Find(std::string_view context, std::string_view source) const {
    std::string key;
    key.reserve(context.size() + 1 + source.size());
    if (!context.empty()) key.append(context).push_back('\x04');
    key.append(source);
    const auto found = translations_.find(key);
    return found == translations_.end() ? nullptr : &found->second;
}

namespace {

// The translations in `bytes` by their keys, or an error (and some of them).
using Translations = std::unordered_map<std::string, std::string>;
void Read(std::string_view bytes, Translations& translations, std::string& error) {
    if (bytes.size() < kHeaderSize) {
        error = "it is too short for a catalogue (" + std::to_string(bytes.size()) + " bytes)";
        return;
    }
    const bool little = MoBytes(bytes, false).Word(0) == kMagic;
    if (!little && MoBytes(bytes, true).Word(0) != kMagic) {
        error = "it is not a gettext catalogue (no .mo magic number)";
        return;
    }
    const MoBytes mo(bytes, !little);
    if (const std::uint32_t revision = mo.Word(4); revision >> 16 > 1) {
        error = "its format revision " + std::to_string(revision >> 16) + " is newer than this game reads";
        return;
    }
    const std::uint32_t count = mo.Word(8);
    const std::uint32_t originals = mo.Word(12), translated = mo.Word(16);
    for (const auto& [table, name] : {std::pair{originals, "originals"}, std::pair{translated, "translations"}}) {
        if (!mo.Holds(table, std::uint64_t{count} * 8)) {
            error = "its table of " + std::string(name) + " (" + std::to_string(count) +
                    " entries) runs past the end of the file";
            return;
        }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string source = mo.String(originals, i, "original", error);
        std::string translation = error.empty() ? mo.String(translated, i, "translation", error) : "";
        if (!error.empty()) return;
        if (!IsUtf8(translation)) {
            error = "its translation " + std::to_string(i) + " is not UTF-8";
            return;
        }
        if (source.empty()) {  // the header entry
            if (const std::string charset = Charset(translation); !NamesUtf8(charset)) {
                error = "it is written in " + cli::Printable(charset) + ", not UTF-8";
                return;
            }
        } else if (!translation.empty()) {
            translations.emplace(std::move(source), std::move(translation));
        }
    }
}

}  // namespace

CatalogueRead ReadCatalogue(std::string_view bytes) {
    CatalogueRead read;
    Translations translations;
    Read(bytes, translations, read.error);
    if (read.error.empty()) read.catalogue.translations_ = std::move(translations);
    return read;
}

namespace {

// An open file, closed when it goes.
struct OpenFile {
    int descriptor;
    ~OpenFile() {
        if (descriptor >= 0) close(descriptor);
    }
};

// The bytes of the regular file `file`, at most one past kLargestFile of
// them, or why they cannot be read. The size the file claims is only a
// first guess: a file may grow while it is read, and a /proc file claims 0.
std::string ReadBounded(const std::filesystem::path& file, std::string& bytes) {
    // Never blocks, even on a FIFO put in the file's place since it was looked at.
    const OpenFile in{open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (in.descriptor < 0) {
        return errno == ENOENT ? "it does not exist"
                               : "it cannot be opened (" + std::generic_category().message(errno) + ")";
    }
    struct stat status {};
    if (fstat(in.descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return "it is not a regular file";
    const auto claimed = static_cast<std::uintmax_t>(status.st_size < 0 ? 0 : status.st_size);
    bytes.resize(static_cast<std::size_t>(std::min(claimed, kLargestFile)) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > kLargestFile) break;
            bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(2 * have, kLargestFile + 1)));
        }
        const ssize_t got = read(in.descriptor, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return "it cannot be read (" + std::generic_category().message(errno) + ")";
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    if (have > kLargestFile) return "it is larger than " + std::to_string(kLargestFile >> 20) + " MiB";
    return {};
}

}  // namespace

CatalogueRead LoadCatalogue(const std::filesystem::path& file) {
    const auto refused = [&](const std::string& reason) {
        CatalogueRead read;
        read.error = "the catalogue " + cli::Printable(file.string()) + " is refused: " + reason;
        return read;
    };
    // Looked at before it is opened, so that no device or FIFO is ever opened.
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(file, failure);
    if (status.type() == std::filesystem::file_type::not_found) return refused("it does not exist");
    if (status.type() != std::filesystem::file_type::regular) return refused("it is not a regular file");
    std::string bytes;
    if (const std::string problem = ReadBounded(file, bytes); !problem.empty()) return refused(problem);
    CatalogueRead read = ReadCatalogue(bytes);
    return read.error.empty() ? read : refused(read.error);
}

}  // namespace masu::locale
