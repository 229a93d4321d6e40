/*
 * Builds JSON text by appending to strings. The typed members of JsonObject turn their value into
 * JSON text and pass it to Json, the one place that adds a key and its separators; Text puts the
 * braces round the result.
 */
#include "sim/Json.h"

#include "text/Utf8.h"

#include <charconv>
#include <cstdio>

namespace masu::sim {

std::string JsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const std::size_t length = text::Utf8Length(text, at);
        if (length == 0) {
            out += "\\ufffd";  // a byte that is not UTF-8: the replacement character
            // One byte only, so that a good character right after the bad byte is still found.
            ++at;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        ++at;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string JsonDecimal(double value, int decimals) {
    // to_chars ignores the locale, so the point is always a point.
    char text[400];
    // The largest double has 309 digits before the point, so with sign and point the buffer leaves
    // room for 89 decimals. No terminator is written; result.ptr marks the end.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

JsonObject& JsonObject::Json(std::string_view key, std::string_view json) {
    const bool lines = layout_ == Layout::LinePerMember;
    // The separator goes before a member, not after it, so the last one has no comma behind it.
    if (!members_.empty()) members_ += lines ? ",\n" : ",";
    if (lines) members_ += "  ";
    members_ += JsonString(key);
    members_ += lines ? ": " : ":";
    members_ += json;
    return *this;
}

JsonObject& JsonObject::Decimal(std::string_view key, double value, int decimals) {
    return Json(key, JsonDecimal(value, decimals));
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) { return Json(key, value ? "true" : "false"); }

JsonObject& JsonObject::Null(std::string_view key) { return Json(key, "null"); }

JsonObject& JsonObject::String(std::string_view key, std::string_view text) { return Json(key, JsonString(text)); }

std::string JsonObject::Text() const {
    if (layout_ == Layout::OneLine) return "{" + members_ + "}";
    // An object without members stays {} in this layout too, with no empty line inside.
    return members_.empty() ? "{}" : "{\n" + members_ + "\n}";
}

}  // namespace masu::sim
