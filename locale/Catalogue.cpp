#include "locale/Catalogue.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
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
// As far above: a file may hold more only by sharing its strings.
constexpr std::uint32_t kMostEntries = 1u << 16;

// The words of one file, each read only where it lies inside it.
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

private:
    std::string_view bytes_;
    bool bigEndian_;
};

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

const std::vector<std::string>* Catalogue::FindForms(std::string_view context, std::string_view source) const {
    std::string key;
    key.reserve(context.size() + 1 + source.size());
    if (!context.empty()) key.append(context).push_back('\x04');
    key.append(source);
    const auto found = translations_.find(key);
    return found == translations_.end() ? nullptr : &texts_[found->second];
}

const std::string* Catalogue::Find(std::string_view context, std::string_view source) const {
    const std::vector<std::string>* forms = FindForms(context, source);
    return forms == nullptr ? nullptr : &forms->front();
}

const std::string* Catalogue::FindPlural(std::string_view context, std::string_view source, unsigned long n) const {
    const std::vector<std::string>* forms = FindForms(context, source);
    if (forms == nullptr) return nullptr;
    const std::size_t form = plural_.FormFor(n);
    return form < forms->size() && !(*forms)[form].empty() ? &(*forms)[form] : &forms->front();
}

std::size_t Catalogue::KeptBytes() const {
    std::size_t kept = 0;
    for (const auto& [key, text] : translations_) kept += key.size();
    for (const std::vector<std::string>& forms : texts_) {
        for (const std::string& form : forms) kept += form.size();
    }
    return kept;
}

// Reads the entries of one file into a catalogue. A string is named by
// where it lies and how long it is; entries that name the same string (as
// a crafted file may, hundreds of thousands of times) find it already
// checked, and share its kept text.
class CatalogueReader {
public:
    CatalogueReader(std::string_view bytes, CatalogueRead& read) : bytes_(bytes), read_(read) {}

    void Read() {
        std::string& error = read_.error;
        if (bytes_.size() < kHeaderSize) {
            error = "it is too short for a catalogue (" + std::to_string(bytes_.size()) + " bytes)";
            return;
        }
        const bool little = MoBytes(bytes_, false).Word(0) == kMagic;
        if (!little && MoBytes(bytes_, true).Word(0) != kMagic) {
            error = "it is not a gettext catalogue (no .mo magic number)";
            return;
        }
        mo_.emplace(bytes_, !little);
        if (const std::uint32_t revision = mo_->Word(4); revision >> 16 > 1) {
            error = "its format revision " + std::to_string(revision >> 16) + " is newer than this game reads";
            return;
        }
        const std::uint32_t count = mo_->Word(8);
        const std::uint32_t originals = mo_->Word(12), translated = mo_->Word(16);
        for (const auto& [table, name] : {std::pair{originals, "originals"}, std::pair{translated, "translations"}}) {
            if (!mo_->Holds(table, std::uint64_t{count} * 8)) {
                error = "its table of " + std::string(name) + " (" + std::to_string(count) +
                        " entries) runs past the end of the file";
                return;
            }
        }
        if (count > kMostEntries) {
            error = "it has " + std::to_string(count) + " entries, more than the " + std::to_string(kMostEntries) +
                    " this game reads";
            return;
        }
        Catalogue& catalogue = read_.catalogue;
        std::unordered_set<std::uint64_t> keys;  // the originals already taken, by place
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t sourcePlace = Place(originals, i);
            Text* source = Checked(sourcePlace, "original", i);
            Text* translation = source != nullptr ? Checked(Place(translated, i), "translation", i) : nullptr;
            if (translation == nullptr) return;
            if (!translation->utf8) {
                error = "its translation " + std::to_string(i) + " is not UTF-8";
                return;
            }
            if (source->text.empty()) {  // the header entry, read once however often it is named
                if (std::exchange(translation->header, true)) continue;
                if (const std::string charset = Charset(translation->text); !NamesUtf8(charset)) {
                    error = "it is written in " + text::Printable(charset) + ", not UTF-8";
                    return;
                }
                // A rule that cannot be read takes the first form of every
                // entry: the catalogue is still read.
                catalogue.plural_ = PluralRuleOfHeader(translation->text).rule;
                continue;
            }
            // An empty translation is none, and one that holds the context
            // separator is the key itself: neither is shown.
            if (translation->text.empty() || translation->separator || !keys.insert(sourcePlace).second) continue;
            if (translation->kept == kNotKept) {
                translation->kept = catalogue.texts_.size();
                catalogue.texts_.push_back(Forms(translation->whole));
            }
            catalogue.translations_.emplace(std::string(source->text), translation->kept);
        }
    }

private:
    static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);

    // The forms of a plural entry's translation, which the file separates by
    // NULs: no more than a plural rule can choose, however many NULs follow.
    static std::vector<std::string> Forms(std::string_view whole) {
        std::vector<std::string> forms;
        for (std::size_t start = 0; forms.size() < kMostPluralForms;) {
            const std::size_t end = whole.find('\0', start);
            forms.emplace_back(whole.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        return forms;
    }

    // One string of the file, checked.
    struct Text {
        std::string_view whole;  // without its NUL: for a plural entry, every form
        std::string_view text;  // for a plural entry, only its first form
        bool utf8 = false;
        bool separator = false;  // holds the context separator
        bool header = false;  // read as the header entry already
        std::size_t kept = kNotKept;  // where the catalogue keeps it, once it does
    };

    // Where entry `index` of the table at `table` says its string lies, and how long it is.
    std::uint64_t Place(std::uint64_t table, std::uint32_t index) const {
        const std::uint64_t entry = table + std::uint64_t{index} * 8;
        return std::uint64_t{mo_->Word(entry + 4)} << 32 | mo_->Word(entry);
    }

    // The string at `place`, checked the first time any entry names it; or
    // nullptr, with the error, when it does not fit in the file.
    Text* Checked(std::uint64_t place, std::string_view tableName, std::uint32_t index) {
        const auto [found, added] = strings_.try_emplace(place);
        if (!added) return &found->second;
        const std::uint64_t at = place >> 32, length = place & 0xffffffffu;
        const auto failed = [&](const char* why) {
            read_.error = "its " + std::string(tableName) + " " + std::to_string(index) + " " + why;
            return nullptr;
        };
        if (!mo_->Holds(at, length + 1)) return failed("runs past the end of the file");
        if (bytes_[at + length] != '\0') return failed("is not terminated");
        read_.bytesChecked += length;
        if (read_.bytesChecked > bytes_.size()) {
            read_.error = "its strings overlap: they add up to more than the file's " + std::to_string(bytes_.size()) +
                          " bytes";
            return nullptr;
        }
        Text& text = found->second;
        text.whole = bytes_.substr(at, length);
        text.text = text.whole.substr(0, text.whole.find('\0'));
        text.utf8 = text::IsUtf8(text.whole);
        text.separator = text.whole.find('\x04') != std::string_view::npos;
        return &text;
    }

    std::string_view bytes_;
    CatalogueRead& read_;
    std::optional<MoBytes> mo_;
    std::unordered_map<std::uint64_t, Text> strings_;  // by place
};

CatalogueRead ReadCatalogue(std::string_view bytes) {
    CatalogueRead read;
    CatalogueReader(bytes, read).Read();
    if (!read.error.empty()) read.catalogue = Catalogue();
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
        read.error = "the catalogue " + text::Printable(file.string()) + " is refused: " + reason;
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
