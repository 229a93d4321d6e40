// The words the player reads, in the player's language. The game's own
// Japanese texts are the keys, each with the place it is shown as its
// context ("square", "message", "menu" ...), as in a gettext catalogue.
// A text with a name or number in it is one whole sentence with named
// placeholders such as {name}, so that a language puts them where its
// grammar wants them.
#pragma once

#include <string>
#include <string_view>

namespace masu {

class Texts {
public:
    virtual ~Texts() = default;
    // The text for `source` shown in `context`, or `source` itself when
    // there is no translation.
    virtual std::string Translate(std::string_view context, std::string_view source) const = 0;
    // The text for `source` shown in `context` that tells a count of `n`
    // (turns, squares ...), in the form the language gives that number: a
    // language with one form for every number, as the game's own Japanese,
    // gives what Translate does.
    virtual std::string TranslatePlural(std::string_view context, std::string_view source, unsigned long n) const {
        static_cast<void>(n);
        return Translate(context, source);
    }
};

// The game's own texts, unchanged: the simulation, the game log and the
// tests read these, whatever the locale.
class SourceTexts final : public Texts {
public:
    std::string Translate(std::string_view, std::string_view source) const override { return std::string(source); }
};

}  // namespace masu
