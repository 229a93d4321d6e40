// The JSON the simulation writes: objects member by member in the order
// given, strings escaped, numbers plain or with fixed decimals, the same
// bytes on every machine.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace masu::sim {

// text as a JSON string in double quotes: UTF-8 passes through, the quote,
// the backslash and control characters are escaped, and each byte that is
// not UTF-8 becomes U+FFFD, so the document is valid whatever the bytes.
std::string JsonString(std::string_view text);

// A number with `decimals` digits after the point, the same on every machine.
std::string JsonDecimal(double value, int decimals);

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

// [1,2,3]: a list of whole numbers.
template <typename List>
std::string JsonNumbers(const List& items) {
    return JsonArray(items, [](const auto& n) { return std::to_string(n); });
}

// One JSON object, its members in the order they are added.
class JsonObject {
public:
    enum class Layout {
        OneLine,        // {"key":value,"key":value}
        LinePerMember,  // {, then   "key": value, on a line each, then }
    };
    explicit JsonObject(Layout layout = Layout::OneLine) : layout_(layout) {}

    template <std::integral Whole>
        requires(!std::same_as<Whole, bool>)
    JsonObject& Number(std::string_view key, Whole value) {
        return Json(key, std::to_string(value));
    }
    JsonObject& Decimal(std::string_view key, double value, int decimals);
    JsonObject& Bool(std::string_view key, bool value);
    JsonObject& Null(std::string_view key);
    JsonObject& String(std::string_view key, std::string_view text);
    // A member whose value is JSON text already: an array or an object.
    JsonObject& Json(std::string_view key, std::string_view json);

    // The object as JSON text, without a newline after it.
    std::string Text() const;

private:
    Layout layout_;
    std::string members_;  // "key":value pairs with their separators
};

}  // namespace masu::sim
