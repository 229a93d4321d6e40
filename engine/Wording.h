// How the game's texts reach the player: the marker that puts a text of a
// fixed table into the catalogue, the game's own texts for any caller that
// names no language, and the one way names and numbers go into a sentence,
// which keeps where each player's name went.
#pragma once

#include "engine/Texts.h"

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace masu {

// Marks a text of a fixed table for the catalogue's template, with the
// context it is shown in; the table keeps the game's own text, and the
// place that shows it translates it in that same context.
constexpr const char* Listed(const char* /*context*/, const char* text) { return text; }

// The game's own texts, unchanged.
const Texts& OwnTexts();

// Where a player's name lies in a sentence: `size` bytes from byte `at`.
struct NameSpan {
    std::size_t at = 0, size = 0;
    bool operator==(const NameSpan&) const = default;
};

// A text the game shows, with where the players' names lie in it: the
// board shows each name whole and as typed (in a direction of its own,
// whatever letters it holds) without looking for it. A text of the game's
// own words alone holds none.
struct Sentence {
    std::string text;
    std::vector<NameSpan> names;  // in order, none overlapping the next

    Sentence() = default;
    Sentence(std::string plain) : text(std::move(plain)) {}  // a text holding no name
    Sentence(const char* plain) : text(plain) {}

    bool empty() const { return text.empty(); }
    void clear() {
        text.clear();
        names.clear();
    }
    // Appends `more`, with its names where they now lie.
    Sentence& operator+=(const Sentence& more);
    friend Sentence operator+(Sentence first, const Sentence& second) { return first += second; }

    bool operator==(const Sentence&) const = default;
    // Against a plain text, the text alone counts.
    friend bool operator==(const Sentence& sentence, const std::string& plain) { return sentence.text == plain; }
    friend bool operator==(const Sentence& sentence, const char* plain) { return sentence.text == plain; }
};
std::ostream& operator<<(std::ostream& out, const Sentence& sentence);  // its text

// Values for the {placeholders} of a text, by name. The value of {name} is
// always a player's name.
using Fields = std::initializer_list<std::pair<std::string_view, std::string_view>>;
inline constexpr std::string_view kNameField = "name";

// `pattern` with each {key} of `fields` replaced by its value, in one pass
// from left to right: a value is never read again, so a name that itself
// holds "{name}" shows as typed. Braces with no field of that name stay.
// The sentence keeps where each {name} went.
Sentence Fill(std::string_view pattern, Fields fields);
// The same, adding to `searched` the bytes it read to find the braces: each
// byte once, so the time grows with the text whatever braces it holds.
Sentence Fill(std::string_view pattern, Fields fields, std::size_t& searched);
// The same, appended to `filled`: a text rewritten often (a panel's, every
// turn) is written into the room it already has.
void FillOnto(Sentence& filled, std::string_view pattern, Fields fields, std::size_t* searched = nullptr);

// `source` in `context`, translated. An empty text stays empty: a catalogue
// keeps its header under the empty key.
std::string Translated(const Texts& texts, std::string_view context, std::string_view source);
// The same with its placeholders filled.
Sentence Translated(const Texts& texts, std::string_view context, std::string_view source, Fields fields);

}  // namespace masu
