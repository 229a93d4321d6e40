// Bytes from files and arguments as messages may show them: UTF-8 stays as
// it is, anything a terminal could take for a command is escaped, and long
// values are cut.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace masu::text {

// The length of the well-formed UTF-8 character at text[at] (1 to 4), or 0
// when the bytes there are not one: a stray or missing continuation byte,
// an overlong form, a surrogate or a code point past U+10FFFF.
inline std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

// Whether every character of text is well-formed UTF-8.
inline bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

namespace detail {

// text with every byte a terminal could take for a command written as
// \xNN; line breaks and tabs too unless `keepsLayout`.
inline std::string Escaped(std::string_view text, bool keepsLayout) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        const auto lead = static_cast<unsigned char>(text[at]);
        const bool layout = keepsLayout && (lead == '\n' || lead == '\t');
        const bool control = length == 1 ? (lead < 0x20 || lead == 0x7F) && !layout
                                         : length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (length == 0 || control) {
            const std::size_t bytes = length == 0 ? 1 : length;
            for (std::size_t i = 0; i < bytes; ++i) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[at + i]));
                out += escaped;
            }
            at += bytes;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

}  // namespace detail

// text with every control character (C0, DEL and C1) and every byte that is
// not UTF-8 written as \xNN, so that printing it can neither move the
// cursor nor retitle the terminal.
inline std::string Printable(std::string_view text) { return detail::Escaped(text, false); }

// A text of the game, perhaps from a catalogue, as a terminal shows it
// (--help, a message): as Printable, but its line breaks and tabs stay.
inline std::string TerminalText(std::string_view text) { return detail::Escaped(text, true); }

// A value quoted in a message: printable, and cut after `longest` bytes (at
// a character's boundary) with "..." where it went on.
inline std::string Shown(std::string_view value, std::size_t longest = 80) {
    if (value.size() <= longest) return Printable(value);
    std::size_t cut = longest;
    // A UTF-8 character is at most 4 bytes long; bytes that are not UTF-8
    // are cut anywhere.
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80; ++back) --cut;
    return Printable(value.substr(0, cut)) + "...";
}

}  // namespace masu::text
