// libFuzzer over catalogues: the bytes are a .mo file, read from memory and
// from a file the player's language chooses; every key the file names is
// looked up, as one text and as the plural form of a few numbers, its
// translation filled and written for a terminal. A broken
// promise of the reader (an error that is not one line, a translation
// that is not UTF-8 or holds the context separator, more kept than the
// file holds, the two ways of reading disagreeing) aborts the run.
#include "cli/GameOptions.h"
#include "text/Utf8.h"
#include "engine/Wording.h"
#include "locale/Catalogue.h"
#include "locale/PlayerTexts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include <unistd.h>

namespace {

using namespace masu;

void Check(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

// Shows nothing a terminal obeys: no control but line breaks and tabs.
bool SafeOnATerminal(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f) return false;
        if (byte == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xa0) return false;
    }
    return true;
}

// A locale folder of one run's own, removed when the run ends.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string name = (std::filesystem::temp_directory_path() / "masu-fuzz-catalogue-XXXXXX").string();
        Check(mkdtemp(name.data()) != nullptr, "a folder for the catalogue can be made");
        path = name;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The keys the file's table of originals names, read here on their own
// terms (not through the reader), so that lookups find what it kept; each
// place once, however many entries name it.
template <typename Visit>
void EachKey(std::string_view bytes, Visit visit) {
    if (bytes.size() < 28) return;
    const auto word = [&](std::uint64_t at, bool big) -> std::optional<std::uint32_t> {
        if (at + 4 > bytes.size()) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + (big ? i : 3 - i)]);
        return value;
    };
    const bool big = word(0, false) != 0x950412deu;
    const std::uint32_t count = *word(8, big), originals = *word(12, big);
    std::unordered_set<std::uint64_t> places;
    for (std::uint32_t i = 0; i < count && i < 4096; ++i) {
        const auto length = word(std::uint64_t{originals} + 8 * i, big);
        const auto at = word(std::uint64_t{originals} + 8 * i + 4, big);
        if (!length || !at || std::uint64_t{*at} + *length > bytes.size()) return;
        if (!places.insert(std::uint64_t{*at} << 32 | *length).second) continue;
        std::string_view key = bytes.substr(*at, *length);
        key = key.substr(0, key.find('\0'));
        const std::size_t separator = key.find('\x04');
        if (separator == std::string_view::npos) visit(std::string_view(), key);
        else visit(key.substr(0, separator), key.substr(separator + 1));
    }
}

// The environments the language is chosen from: each finds the English catalogue.
const locale::Environment& ChosenBy(std::size_t size) {
    static const locale::Environment environments[] = {
        [](std::string_view name) -> std::optional<std::string> {
            return name == "LANG" ? std::optional<std::string>("en_US.UTF-8") : std::nullopt;
        },
        [](std::string_view name) -> std::optional<std::string> {
            return name == "LC_ALL" ? std::optional<std::string>("de_DE.UTF-8@euro") : std::nullopt;
        },
        [](std::string_view name) -> std::optional<std::string> {
            if (name == "LANGUAGE") return "pt_BR:en";
            return name == "LANG" ? std::optional<std::string>("fr_FR") : std::nullopt;
        },
    };
    return environments[size % 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const locale::CatalogueRead read = locale::ReadCatalogue(bytes);
    Check(read.error.find('\n') == std::string::npos, "an error is one line");
    Check(read.error.empty() || read.catalogue.Size() == 0, "a refused file gives no texts");
    Check(read.bytesChecked <= 2 * std::uint64_t{size}, "the strings checked add up to the file at most");
    Check(read.catalogue.KeptBytes() <= 2 * size, "the catalogue keeps its file twice over at most");

    const Folder folder;
    const std::filesystem::path file = locale::CataloguePath(folder.path, "en");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    const locale::ChosenTexts chosen = locale::PlayerTexts(folder.path, ChosenBy(size));
    Check(chosen.texts != nullptr, "there are always texts");
    Check(chosen.problem.empty() == read.error.empty(), "the file reads as the bytes do");
    Check(chosen.problem.find('\n') == std::string::npos, "the problem is one line");
    if (!read.error.empty()) {
        Check(chosen.problem.ends_with(": " + read.error + "; the game shows its own texts"), "the problem says why");
    }

    std::unordered_set<const std::string*> translations;  // each shared translation is filled once
    EachKey(bytes, [&](std::string_view context, std::string_view source) {
        const std::string* translation = read.catalogue.Find(context, source);
        if (translation != nullptr && !translations.insert(translation).second) return;
        const std::string shown = chosen.texts->Translate(context, source);
        for (const unsigned long n : {0ul, 1ul, 2ul, 5ul, 11ul, 22ul, 111ul}) {
            const std::string* form = read.catalogue.FindPlural(context, source, n);
            Check((form == nullptr) == (translation == nullptr), "a text has a form for a number when it has one");
            const std::string plural = chosen.texts->TranslatePlural(context, source, n);
            if (form == nullptr) {
                Check(plural == source, "an untranslated text stays the game's own for every number");
                continue;
            }
            Check(!form->empty() && text::IsUtf8(*form), "a form is UTF-8 and never empty");
            Check(form->find('\x04') == std::string::npos, "a form never shows the context separator");
            Check(form->find('\0') == std::string::npos, "a form is one form");
            Check(plural == *form, "the texts show the catalogue's form");
            Check(SafeOnATerminal(text::TerminalText(Fill(*form, {{"rests", "2"}}).text)), "a form is shown safely");
        }
        if (translation == nullptr) {
            Check(shown == source, "an untranslated text stays the game's own");
            return;
        }
        Check(!translation->empty(), "a translation is never empty");
        Check(text::IsUtf8(*translation), "a translation is UTF-8");
        Check(translation->find('\x04') == std::string::npos, "a translation never shows the context separator");
        Check(shown == *translation, "the texts show the catalogue's translation");
        Check(Fill(*translation, {}) == *translation, "a text with no fields stays as it is");
        const std::string filled = Fill(*translation, {{"name", "{name}"}, {"square", "12"}, {"count", "3"}}).text;
        Check(SafeOnATerminal(text::TerminalText(filled)), "a filled text is shown safely on a terminal");
    });
    Check(SafeOnATerminal(cli::GameUsageText(*chosen.texts)), "--help is shown safely on a terminal");
    return 0;
}
