// A gettext catalogue (.mo file) read into memory. Every table and string of
// the file is checked against its size before it is read, so a damaged,
// truncated or foreign file is refused with a one-line reason. The work and
// the memory are bounded by the file's size however its entries share
// their strings: each string is read and kept once. A plural entry keeps
// all its forms, and the header's Plural-Forms rule chooses among them.
#pragma once

#include "locale/PluralForms.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace masu::locale {

struct CatalogueRead;
// The catalogue in `bytes`, in either byte order.
CatalogueRead ReadCatalogue(std::string_view bytes);

class Catalogue {
public:
    // The translation of `source` shown in `context`, or nullptr when the
    // catalogue has none: an empty one, or one holding the context
    // separator (a file that translates its keys as themselves), is none.
    // For a plural entry, its first form.
    const std::string* Find(std::string_view context, std::string_view source) const;
    // The form of that translation that a count of `n` takes, by the
    // catalogue's plural rule: its first form when the rule cannot say, the
    // entry has no such form or that form is empty; nullptr when the
    // catalogue has no translation.
    const std::string* FindPlural(std::string_view context, std::string_view source, unsigned long n) const;
    const PluralRule& Plural() const { return plural_; }
    std::size_t Size() const { return translations_.size(); }
    // The bytes of the keys and translations it keeps: at most its file's
    // twice over (once as keys, once as translations), however the entries
    // share their strings.
    std::size_t KeptBytes() const;

private:
    friend class CatalogueReader;
    const std::vector<std::string>* FindForms(std::string_view context, std::string_view source) const;

    // Indexes into texts_, keyed as gettext stores them: "context\x04source",
    // or the source alone (a plural entry's singular). Entries that share a
    // translation share its text: its forms, one for most entries.
    std::unordered_map<std::string, std::size_t> translations_;
    std::vector<std::vector<std::string>> texts_;
    PluralRule plural_;
};

struct CatalogueRead {
    Catalogue catalogue;
    std::string error;  // why the bytes are no catalogue this game reads; empty when they are
    // The bytes of strings the reader went through, each string once
    // however many entries name it: at most the file's size and one string.
    std::uint64_t bytesChecked = 0;
};

// The catalogue in `file`; the error names the file.
CatalogueRead LoadCatalogue(const std::filesystem::path& file);

}  // namespace masu::locale
