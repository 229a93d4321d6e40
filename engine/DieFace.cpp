// The die face: which pips a face shows and the colour of face 1's pip.
#include "engine/Board.h"

namespace masu {

const char* DiePattern(int face) {
    static constexpr const char* kPatterns[7] = {
        "000010000", "100000001", "100010001", "101000101",
        "101010101", "111000111", "111010111",
    };
    return face >= 1 && face <= 7 ? kPatterns[face - 1] : nullptr;
}

void DrawDie(DieSurface& die, int face, bool backward) {
    die.drawn = true;
    die.face = face;
    if (face == 1) {
        die.pipColor = backward ? Color{0, 0, 255} : Color{255, 0, 0};
    } else {
        die.pipColor = kBlack;
    }
}

}  // namespace masu
