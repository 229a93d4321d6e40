#include "Sounds.h"

#include <stdexcept>
#include <string_view>

namespace masu::resgen {
namespace {

constexpr std::uint32_t kRate = 11025;     // samples per second
constexpr std::uint32_t kSamples = 11025;  // 1.0 s
constexpr std::uint8_t kLow = 49;
constexpr std::uint8_t kHigh = 204;

// The pitch at a moment: milliseconds from the start, hertz. Between two
// points the pitch moves in a straight line; two points at the same moment
// make a jump from one steady tone to the next.
struct PitchPoint {
    std::uint32_t ms;
    std::uint32_t hz;
};

// Good events: a low buzz, then a glide upwards that keeps speeding up.
constexpr PitchPoint kGood[] = {
    {0, 35},    {150, 35},  {200, 40},  {400, 70},   {500, 120},   {600, 210},
    {700, 350}, {800, 620}, {900, 1300}, {950, 1800}, {1000, 2300},
};

// Bad events: a quick fall that slows down near the bottom.
constexpr PitchPoint kBad[] = {
    {0, 1100}, {100, 830}, {200, 585}, {300, 385}, {400, 225}, {500, 150}, {1000, 110},
};

// Neutral events: a little tune of seven steady tones.
constexpr PitchPoint kNeutral[] = {
    {0, 245},   {110, 245}, {110, 315}, {220, 315}, {220, 560}, {350, 560},
    {350, 420}, {480, 420}, {480, 245}, {610, 245}, {610, 325}, {730, 325},
    {730, 560}, {1000, 560},
};

template <std::size_t N>
std::vector<PitchPoint> Table(const PitchPoint (&points)[N]) {
    return {points, points + N};
}

std::vector<PitchPoint> PitchTable(int id) {
    switch (id) {
    case 101: return Table(kGood);
    case 102: return Table(kBad);
    case 103: return Table(kNeutral);
    default: throw std::invalid_argument("no such sound");
    }
}

// Pitch in millihertz at sample n, interpolated in integers so that every
// build writes the same bytes.
std::uint64_t PitchAt(const std::vector<PitchPoint>& table, std::uint32_t n) {
    // Sample n lies at n * 1000 / kRate ms; compare in sample units scaled by
    // 1000 to stay exact.
    const std::uint64_t at = std::uint64_t{n} * 1000;
    for (std::size_t i = 1; i < table.size(); ++i) {
        const std::uint64_t from = std::uint64_t{table[i - 1].ms} * kRate;
        const std::uint64_t to = std::uint64_t{table[i].ms} * kRate;
        if (at < to) {
            const std::int64_t hz0 = table[i - 1].hz * 1000;
            const std::int64_t hz1 = table[i].hz * 1000;
            return static_cast<std::uint64_t>(
                hz0 + (hz1 - hz0) * static_cast<std::int64_t>(at - from) /
                          static_cast<std::int64_t>(to - from));
        }
    }
    return std::uint64_t{table.back().hz} * 1000;
}

void PutText(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> MakeSoundWav(int id) {
    const std::vector<PitchPoint> table = PitchTable(id);

    std::vector<std::uint8_t> wav;
    wav.reserve(44 + kSamples);
    PutText(wav, "RIFF");
    PutLittleEndian(wav, 36 + kSamples, 4);
    PutText(wav, "WAVE");
    PutText(wav, "fmt ");
    PutLittleEndian(wav, 16, 4);     // chunk size
    PutLittleEndian(wav, 1, 2);      // PCM
    PutLittleEndian(wav, 1, 2);      // mono
    PutLittleEndian(wav, kRate, 4);  // samples per second
    PutLittleEndian(wav, kRate, 4);  // bytes per second
    PutLittleEndian(wav, 1, 2);      // bytes per sample frame
    PutLittleEndian(wav, 8, 2);      // bits per sample
    PutText(wav, "data");
    PutLittleEndian(wav, kSamples, 4);

    // The phase runs over 2^32 per period; the wave is high in the first
    // half of each period, so every sound starts on the high level.
    std::uint32_t phase = 0;
    for (std::uint32_t n = 0; n < kSamples; ++n) {
        wav.push_back((phase >> 31) == 0 ? kHigh : kLow);
        const std::uint64_t step = (PitchAt(table, n) << 32) / (std::uint64_t{kRate} * 1000);
        phase += static_cast<std::uint32_t>(step);
    }
    return wav;
}

}  // namespace masu::resgen
