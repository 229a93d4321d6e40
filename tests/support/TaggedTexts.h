// A language for tests in which every text shows where it came from:
// "[context|source]". A text the game shows without translating it, or in
// the wrong context, stands out.
#pragma once

#include "engine/Texts.h"

#include <string>

namespace masu {

class TaggedTexts final : public Texts {
public:
    std::string Translate(std::string_view context, std::string_view source) const override {
        return "[" + std::string(context) + "|" + std::string(source) + "]";
    }
};

}  // namespace masu
