// A gettext catalogue (.mo file) read into memory. Every table and string of
// the file is checked against its size before it is read, so a damaged,
// truncated or foreign file is refused with a one-line reason.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace masu::locale {

struct CatalogueRead;
// The catalogue in `bytes`, in either byte order.
CatalogueRead ReadCatalogue(std::string_view bytes);

class Catalogue {
public:
    // The translation of `source` shown in `context`, or nullptr when the
    // catalogue has none.
    const std::string* Find(std::string_view context, std::string_view source) const;
    std::size_t Size() const { return translations_.size(); }

private:
    friend CatalogueRead ReadCatalogue(std::string_view bytes);
    // Keyed as gettext stores them: "context\x04source", or the source alone.
    std::unordered_map<std::string, std::string> translations_;
};

struct CatalogueRead {
    Catalogue catalogue;
    std::string error;  // why the bytes are no catalogue this game reads; empty when they are
};

// The catalogue in `file`; the error names the file.
CatalogueRead LoadCatalogue(const std::filesystem::path& file);

}  // namespace masu::locale
