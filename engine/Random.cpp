/*
 * Supplies the game's random draws, either computed from a seed or read in order from a list that
 * throws once it is used up.
 */
#include "engine/Ports.h"

#include <string>

namespace masu {

SeededRandom::SeededRandom(std::uint64_t seed) : state_(seed) {}

double SeededRandom::Next() {
    // splitmix64: small, fast, and the same sequence everywhere.
    const std::uint64_t z = SplitMix64(state_);
    state_ += 0x9E3779B97F4A7C15ULL;
    // Keeps the top 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53 and
    // never 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double ScriptedRandom::Next() {
    if (next_ >= draws_.size()) {
        throw DrawsExhausted("the scripted random draws ran out after " + std::to_string(next_) +
                             " draws");
    }
    return draws_[next_++];
}

}  // namespace masu
