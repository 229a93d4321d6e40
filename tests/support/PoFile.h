// The entries of a gettext catalogue (.po) or template (.pot), read the way
// msgfmt reads them, for tests that look at every text of a catalogue.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace masu {

struct PoEntry {
    std::string context;             // msgctxt; empty when there is none
    std::string source;              // msgid
    std::string sourcePlural;        // msgid_plural; empty but for a plural entry
    std::string translation;         // msgstr (the first form of a plural)
    std::vector<std::string> forms;  // a plural entry's msgstr[0], msgstr[1] ... in order
    bool fuzzy = false;              // marked "#, fuzzy": msgfmt leaves it out

    bool Translated() const { return !translation.empty() && !fuzzy; }
    // What a program shows for the entry: the translation, or the source
    // while there is none.
    const std::string& Shown() const { return Translated() ? translation : source; }
    // Every text a program may show for the entry, whatever number chooses
    // among plural forms: each form, or the translation; the source (and
    // the plural source) while there is none.
    std::vector<std::string> ShownForms() const;
};

// A file that is not a catalogue: the message names the file and line.
struct PoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every entry of the file but its header and obsolete ones ("#~").
std::vector<PoEntry> ReadPoFile(const std::string& path);

// The same, of the catalogue's text itself; `name` names it in errors.
// With `header`, the header's msgstr ("Name: value" lines) goes there.
std::vector<PoEntry> ParsePo(const std::string& text, const std::string& name, std::string* header = nullptr);

// The header's msgstr of the file; empty when it has none.
std::string ReadPoHeader(const std::string& path);

// The value of one field of a header ("Plural-Forms"); empty when it has none.
std::string PoHeaderField(const std::string& header, std::string_view field);

}  // namespace masu
