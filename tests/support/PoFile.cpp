/*
 * Parses catalogue text line by line into PoEntry values. ParsePo does the work: it fills one
 * entry at a time, with ReadQuoted decoding each string, and hands the entry over once a later
 * comment, keyword or the end of the text shows that it is complete. ReadPoFile and ReadPoHeader
 * both load the whole file and run it through ParsePo; one keeps the entries, the other the
 * header, which PoHeaderField can then search. Malformed input throws PoError, so a caller never
 * receives a partial list.
 */
#include "tests/support/PoFile.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace masu {

namespace {

// One C string literal "..." at the start of `rest`, its escapes decoded.
bool ReadQuoted(std::string_view rest, std::string& out) {
    // Text is appended to `out`, which is not cleared first: that is how continued lines grow into
    // one string. On failure `out` may already hold part of the literal.
    if (rest.empty() || rest.front() != '"') return false;
    std::size_t i = 1;
    for (; i < rest.size() && rest[i] != '"'; ++i) {
        if (rest[i] != '\\') {
            out += rest[i];
            continue;
        }
        // Steps onto the escaped character; a backslash that ends the line has none.
        if (++i == rest.size()) return false;
        const char c = rest[i];
        switch (c) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case '\\': case '"': case '\'': case '?': out += c; break;
        case 'x': {
            int value = 0, digits = 0;
            while (i + 1 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1]))) {
                const char d = rest[++i];
                // Setting bit 0x20 folds upper case to lower, so 'B' and 'b' both give 98 - 97 +
                // 10 = 11.
                value = value * 16 + (std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (d | 0x20) - 'a' + 10);
                ++digits;
            }
            if (digits == 0) return false;
            out += static_cast<char>(value);
            break;
        }
        default: {
            if (c < '0' || c > '7') return false;
            int value = c - '0';
            // At most three octal digits belong to one escape: "\1012" is 65, the letter A,
            // followed by a plain 2.
            for (int digits = 1; digits < 3 && i + 1 < rest.size() && rest[i + 1] >= '0' && rest[i + 1] <= '7'; ++digits)
                value = value * 8 + (rest[++i] - '0');
            out += static_cast<char>(value);
        }
        }
    }
    // The loop ran off the end without meeting a closing quote.
    if (i == rest.size()) return false;
    // Nothing but blanks may follow the closing quote.
    return rest.substr(i + 1).find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string_view Trimmed(std::string_view line) {
    // getline leaves the \r of a CRLF line in place, so it counts as a blank here.
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return {};
    return line.substr(start, line.find_last_not_of(" \t\r") - start + 1);
}

}  // namespace

std::vector<std::string> PoEntry::ShownForms() const {
    if (Translated()) return forms.empty() ? std::vector<std::string>{translation} : forms;
    std::vector<std::string> shown{source};
    if (!sourcePlural.empty() && sourcePlural != source) shown.push_back(sourcePlural);
    return shown;
}

std::vector<PoEntry> ParsePo(const std::string& text, const std::string& name, std::string* header) {
    std::vector<PoEntry> entries;
    PoEntry entry;
    // Points into `entry`, or into its `forms`, where growth can move the strings; that is why
    // every new form sets it again.
    std::string* field = nullptr;  // the string that continued lines add to
    bool hasSource = false, hasTranslation = false;
    // An entry ends where the next one's comments or keywords begin.
    const auto finish = [&] {
        // The slot in `forms` stayed empty until now, because continued lines were still being
        // added to `translation`.
        if (!entry.forms.empty()) entry.forms.front() = entry.translation;  // msgstr[0] was read as the translation
        // An empty msgid without a context marks the header; with a context it is an ordinary
        // entry.
        if (!entry.source.empty() || !entry.context.empty()) entries.push_back(entry);
        else if (header != nullptr) *header = entry.translation;
        entry = PoEntry{};
        field = nullptr;
        hasSource = hasTranslation = false;
    };
    std::istringstream lines(text);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        const std::string_view line = Trimmed(raw);
        const auto fail = [&](const char* what) {
            throw PoError(name + ":" + std::to_string(number) + ": " + what);
        };
        if (line.empty()) continue;
        if (line.front() == '#') {  // comments, flags and obsolete entries
            // Finishing first makes a fuzzy flag on this line belong to the entry that follows,
            // not to the one just read.
            if (hasTranslation) finish();
            if (hasSource) fail("a comment inside an entry");
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) entry.fuzzy = true;
            continue;
        }
        if (line.front() == '"') {
            if (field == nullptr) fail("a string that continues nothing");
            if (!ReadQuoted(line, *field)) fail("a string that is not one quoted C string");
            continue;
        }
        const std::size_t space = line.find_first_of(" \t");
        const std::string_view keyword = line.substr(0, space);
        if (keyword == "msgctxt" || keyword == "msgid") {
            if (hasTranslation) finish();
            if (hasSource) fail("a msgid without its msgstr");
            // msgctxt leaves this unset, so the msgid that belongs to it can still follow.
            if (keyword == "msgid") hasSource = true;
            field = keyword == "msgid" ? &entry.source : &entry.context;
        } else if (keyword == "msgid_plural") {
            if (!hasSource || hasTranslation) fail("msgid_plural out of place");
            field = &entry.sourcePlural;
        } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
            if (!hasSource || hasTranslation) fail("msgstr without its msgid");
            hasTranslation = true;
            field = &entry.translation;
            if (keyword == "msgstr[0]") entry.forms.emplace_back();
        } else if (keyword.starts_with("msgstr[")) {
            if (entry.forms.empty()) fail("a plural form before msgstr[0]");
            // The size of `forms` is the next index due: after msgstr[0] it is 1, so only
            // msgstr[1] is accepted.
            if (keyword != "msgstr[" + std::to_string(entry.forms.size()) + "]") fail("a plural form out of order");
            field = &entry.forms.emplace_back();
        } else {
            fail("not a catalogue line");
        }
        // A keyword with nothing after it gives an empty value, which ReadQuoted refuses.
        const std::string_view value = space == std::string_view::npos ? std::string_view() : Trimmed(line.substr(space));
        if (!ReadQuoted(value, *field)) fail("a keyword without one quoted C string");
    }
    // No later line closes the last entry, so it is checked and finished here.
    if (hasSource && !hasTranslation) throw PoError(name + ": the last msgid has no msgstr");
    if (hasTranslation) finish();
    return entries;
}

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw PoError(path + " is missing");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::vector<PoEntry> ReadPoFile(const std::string& path) { return ParsePo(ReadWhole(path), path); }

// The whole catalogue is parsed for this, so an error far below the header throws as well.
std::string ReadPoHeader(const std::string& path) {
    std::string header;
    ParsePo(ReadWhole(path), path, &header);
    return header;
}

std::string PoHeaderField(const std::string& header, std::string_view field) {
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) {
        // The size test keeps the index in range, and the colon must follow at once: "Plural" does
        // not match "Plural-Forms: ...".
        if (line.size() > field.size() && line.starts_with(field) && line[field.size()] == ':')
            return std::string(Trimmed(std::string_view(line).substr(field.size() + 1)));
    }
    return {};
}

}  // namespace masu
