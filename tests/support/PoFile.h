// The entries of a gettext catalogue (.po) or template (.pot), read the way
// msgfmt reads them, for tests that look at every text of a catalogue.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace masu {

struct PoEntry {
    std::string context;      // msgctxt; empty when there is none
    std::string source;       // msgid
    std::string translation;  // msgstr (the first form of a plural)
    bool fuzzy = false;       // marked "#, fuzzy": msgfmt leaves it out

    // What a program shows for the entry: the translation, or the source
    // while there is none.
    const std::string& Shown() const { return translation.empty() || fuzzy ? source : translation; }
};

// A file that is not a catalogue: the message names the file and line.
struct PoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every entry of the file but its header and obsolete ones ("#~").
std::vector<PoEntry> ReadPoFile(const std::string& path);

// The same, of the catalogue's text itself; `name` names it in errors.
std::vector<PoEntry> ParsePo(const std::string& text, const std::string& name);

}  // namespace masu
