// How the game's texts reach the player: the marker that puts a text of a
// fixed table into the catalogue, the game's own texts for any caller that
// names no language, and the one way names and numbers go into a sentence.
#pragma once

#include "engine/Texts.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace masu {

// Marks a text of a fixed table for the catalogue's template, with the
// context it is shown in; the table keeps the game's own text, and the
// place that shows it translates it in that same context.
constexpr const char* Listed(const char* /*context*/, const char* text) { return text; }

// The game's own texts, unchanged.
const Texts& OwnTexts();

// Values for the {placeholders} of a text, by name.
using Fields = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// `pattern` with each {key} of `fields` replaced by its value, in one pass
// from left to right: a value is never read again, so a name that itself
// holds "{name}" shows as typed. Braces with no field of that name stay.
std::string Fill(std::string_view pattern, Fields fields);
// The same, adding to `searched` the bytes it read to find the braces: each
// byte once, so the time grows with the text whatever braces it holds.
std::string Fill(std::string_view pattern, Fields fields, std::size_t& searched);

// `source` in `context`, translated, with its placeholders filled. An empty
// text stays empty: a catalogue keeps its header under the empty key.
std::string Translated(const Texts& texts, std::string_view context, std::string_view source, Fields fields = {});

}  // namespace masu
