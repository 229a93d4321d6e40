// The game's three sound effects as WAV images: square waves that swing
// between two levels while their pitch follows a table of points in time.
#pragma once

#include <cstdint>
#include <vector>

namespace masu::resgen {

// A WAV image of 1.0 s, 8-bit unsigned mono at 11025 Hz: 44-byte header
// followed by 11025 samples. id is 101 (good), 102 (bad) or 103 (neutral).
std::vector<std::uint8_t> MakeSoundWav(int id);

}  // namespace masu::resgen
