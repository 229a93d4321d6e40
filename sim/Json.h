// The little JSON the simulation writes: strings escaped, numbers plain.
#pragma once

#include <string>
#include <string_view>

namespace masu::sim {

// text as a JSON string in double quotes: UTF-8 passes through, the quote,
// the backslash and control characters are escaped, and each byte that is
// not UTF-8 becomes U+FFFD, so the document is valid whatever the bytes.
std::string JsonString(std::string_view text);

// [f(items[0]),f(items[1]),...]: f turns an item into JSON text.
template <typename List, typename Format>
std::string JsonArray(const List& items, Format format) {
    std::string out = "[";
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ',';
        first = false;
        out += format(item);
    }
    out += ']';
    return out;
}

// A number with `decimals` digits after the point, the same on every machine.
std::string JsonDecimal(double value, int decimals);

}  // namespace masu::sim
