/*
 * Reads JSON text into a tree of JsonValue in one pass by recursive descent. ReadJson makes a
 * Reader whose Document reads one value and accepts only white space after it; Value picks the
 * kind from the first character and calls itself for items and members. All the methods share the
 * offset at_, which only moves forward, so there is no going back once a character is taken. A
 * fault throws from the place where it is found, and no partial tree is returned.
 */
#include "tests/sim/JsonReader.h"

#include <charconv>
#include <stdexcept>

namespace masu::sim::test {

// Unlike the operator of std::map, this never adds a member: a missing key throws. So does a value
// that is not an object, as its members are empty.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    const auto found = members.find(key);
    if (found == members.end()) throw std::runtime_error("no member " + key);
    return found->second;
}

// Only one of the two loops finds anything, as a value has items or members but not both.
// Fractions are cut off one by one before adding, so 1.5 and 1.5 give 2, and anything that is not
// a number adds 0.
long long JsonValue::Sum() const {
    long long sum = 0;
    for (const JsonValue& item : items) sum += item.Int();
    for (const auto& [key, member] : members) sum += member.Int();
    return sum;
}

namespace {

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    JsonValue Document() {
        JsonValue value = Value();
        Space();
        if (at_ != text_.size()) Fail("text after the document");
        return value;
    }

private:
    // The offset is where reading stands, which can be just past the faulty character: String has
    // already stepped over a raw control character when it fails.
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(what + " at offset " + std::to_string(at_));
    }
    void Space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r')) ++at_;
    }
    // White space is skipped even when the character is not found, so a failed Take may still move
    // at_.
    bool Take(char c) {
        Space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Take(c)) Fail(std::string("expected '") + c + "'");
    }
    // What follows the word is not looked at: "truex" gives true here and fails in the caller,
    // which finds the x where it expects a comma, a bracket or the end.
    bool Word(const char* word) {
        const std::string w = word;
        if (text_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }

    JsonValue Value() {
        Space();
        JsonValue value;
        if (at_ >= text_.size()) Fail("unexpected end");
        const char c = text_[at_];
        if (c == '{') {
            value.kind = JsonValue::Kind::Object;
            ++at_;
            // The empty object is settled here, because the loop needs a key at once. For the same
            // reason a comma before the closing brace fails with "expected a string".
            if (Take('}')) return value;
            do {
                // String expects to stand on the quote and skips nothing itself.
                Space();
                const std::string key = String();
                Expect(':');
                if (value.members.count(key)) Fail("repeated key " + key);
                // The map sorts its keys, so the written order is kept apart.
                value.keys.push_back(key);
                value.members[key] = Value();
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            value.kind = JsonValue::Kind::Array;
            ++at_;
            if (Take(']')) return value;
            do value.items.push_back(Value());
            while (Take(','));
            Expect(']');
        } else if (c == '"') {
            value.kind = JsonValue::Kind::String;
            value.text = String();
        } else if (Word("true")) {
            value.kind = JsonValue::Kind::Bool;
            value.boolean = true;
        } else if (Word("false")) {
            value.kind = JsonValue::Kind::Bool;
        } else if (Word("null")) {
            value.kind = JsonValue::Kind::Null;
        } else {
            value.kind = JsonValue::Kind::Number;
            const char* begin = text_.data() + at_;
            const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), value.number);
            if (error != std::errc() || *begin == '+') Fail("not a value");
            // The digits are kept as written because a double cannot hold every 64-bit integer:
            // 18446744073709551615 would be rounded.
            value.text.assign(begin, end);
            at_ += end - begin;
        }
        return value;
    }

    std::string String() {
        if (at_ >= text_.size() || text_[at_] != '"') Fail("expected a string");
        ++at_;
        std::string out;
        for (;;) {
            if (at_ >= text_.size()) Fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"') return out;
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) Fail("raw control character in a string");
            if (c != '\\') {
                out += c;
                if (static_cast<unsigned char>(c) >= 0x80) Utf8Rest(c, out);
                continue;
            }
            if (at_ >= text_.size()) Fail("unterminated escape");
            const char e = text_[at_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                unsigned code = 0;
                const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
                // All four digits must be hexadecimal. Surrogates are refused even in pairs, so a
                // character past U+FFFF can be read only as plain UTF-8.
                if (error != std::errc() || end != text_.data() + at_ + 4 || (code >= 0xD800 && code < 0xE000)) {
                    Fail("bad \\u escape");
                }
                AppendUtf8(code, out);
                at_ += 4;
                break;
            }
            default: Fail("bad escape");
            }
        }
    }

    // The continuation bytes of the character `lead` begins, checked by the
    // code point they make: JSON text is UTF-8 throughout.
    void Utf8Rest(char lead, std::string& out) {
        const auto first = static_cast<unsigned char>(lead);
        // The first byte tells how many follow: 0xC0 and up one, 0xE0 two, 0xF0 three. A byte from
        // 0x80 to 0xBF cannot begin a character and gives -1.
        const int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
        if (more < 0 || first > 0xF7) Fail("not UTF-8");
        // The mask keeps the payload of the first byte: 0x1F, 0x0F or 0x07 for one, two or three
        // more. For E3 81 82 the code goes 3, 0xC1, 0x3042.
        unsigned code = first & (0x3F >> more);
        for (int i = 0; i < more; ++i) {
            if (at_ >= text_.size() || (static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) Fail("not UTF-8");
            code = code << 6 | (static_cast<unsigned char>(text_[at_]) & 0x3F);
            out += text_[at_++];
        }
        // The least code that needs each length, indexed by the continuation bytes. C0 80 makes 0,
        // below 0x80, and is refused as overlong.
        const unsigned shortest[] = {0, 0x80, 0x800, 0x10000};
        if (code < shortest[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) Fail("not UTF-8");
    }

    // Three bytes are enough, since four hexadecimal digits end at U+FFFF.
    static void AppendUtf8(unsigned code, std::string& out) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Held by reference, so the text must outlive the Reader, as it does within the one expression
    // of ReadJson.
    const std::string& text_;
    std::size_t at_ = 0;
};

}  // namespace

JsonValue ReadJson(const std::string& document) { return Reader(document).Document(); }

}  // namespace masu::sim::test
