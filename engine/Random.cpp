#include "engine/Ports.h"

#include <chrono>
#include <random>
#include <string>

namespace masu {

SeededRandom::SeededRandom(std::uint64_t seed) : state_(seed) {}

std::uint64_t SeededRandom::SeedFromClock() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32);
}

double SeededRandom::Next() {
    // splitmix64: small, fast, and the same sequence everywhere.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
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
