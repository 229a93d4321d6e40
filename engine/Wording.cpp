#include "engine/Wording.h"

#include <ostream>

namespace masu {

const Texts& OwnTexts() {
    static const SourceTexts texts;
    return texts;
}

Sentence& Sentence::operator+=(const Sentence& more) {
    for (const NameSpan& name : more.names) names.push_back({text.size() + name.at, name.size});
    text += more.text;
    return *this;
}

std::ostream& operator<<(std::ostream& out, const Sentence& sentence) { return out << sentence.text; }

Sentence Fill(std::string_view pattern, Fields fields) {
    Sentence filled;
    FillOnto(filled, pattern, fields);
    return filled;
}

Sentence Fill(std::string_view pattern, Fields fields, std::size_t& searched) {
    Sentence filled;
    FillOnto(filled, pattern, fields, &searched);
    return filled;
}

void FillOnto(Sentence& filled, std::string_view pattern, Fields fields, std::size_t* searched) {
    // The bytes read by looking for `c` from `from`: up to and with the one found.
    const auto find = [&](char c, std::size_t from) {
        const std::size_t found = pattern.find(c, from);
        if (searched != nullptr) *searched += (found == std::string_view::npos ? pattern.size() : found + 1) - from;
        return found;
    };
    // Room for the text with every value once, so that most texts are
    // written without growing.
    std::string& out = filled.text;
    std::size_t room = out.size() + pattern.size();
    for (const auto& field : fields) room += field.second.size();
    out.reserve(room);
    std::size_t at = 0;
    // The first '}' after the last '{' looked at: it is the first one after
    // every later '{' before it too, so no byte is read twice.
    std::size_t close = 0;
    bool closeFound = false;
    while (at < pattern.size()) {
        const std::size_t open = find('{', at);
        if (open == std::string_view::npos) break;
        if (!closeFound || close < open) {
            close = find('}', open);
            closeFound = true;
        }
        if (close == std::string_view::npos) break;
        out.append(pattern, at, open - at);
        const std::string_view key = pattern.substr(open + 1, close - open - 1);
        const auto* field = fields.begin();
        while (field != fields.end() && field->first != key) ++field;
        if (field != fields.end()) {
            if (field->first == kNameField) filled.names.push_back({out.size(), field->second.size()});
            out += field->second;
            at = close + 1;
        } else {
            out += '{';  // not a placeholder: the brace stays, and reading goes on after it
            at = open + 1;
        }
    }
    out.append(pattern, at);
}

std::string Translated(const Texts& texts, std::string_view context, std::string_view source) {
    return source.empty() ? std::string() : texts.Translate(context, source);
}

Sentence Translated(const Texts& texts, std::string_view context, std::string_view source, Fields fields) {
    std::string text = Translated(texts, context, source);
    // An empty text has nothing to fill (a game nobody watches has no words).
    if (text.empty()) return {};
    return Fill(text, fields);
}

}  // namespace masu
