/*
 * Builds room codes from the system's random generator and compares them without stopping at the
 * first difference.
 */
#include "net/RoomCode.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace masu::net {

std::string NewRoomCode() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string code;
    // The top four bits come first and zeros are kept, so 0x0000002a gives 0000002a and the length
    // never varies.
    for (quint32 word : words)
        for (int shift = 28; shift >= 0; shift -= 4) code += kDigits[(word >> shift) & 0xF];
    return code;
}

bool SameCode(std::string_view code, std::string_view given) {
    // Every byte of the longer is looked at, whatever differs first.
    const std::size_t length = code.size() > given.size() ? code.size() : given.size();
    // Unequal lengths count as a difference themselves: past its end the shorter reads as 0, which
    // would match a zero byte in the longer.
    unsigned difference = code.size() == given.size() ? 0 : 1;
    for (std::size_t i = 0; i < length; ++i) {
        const auto a = static_cast<unsigned char>(i < code.size() ? code[i] : 0);
        const auto b = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
        difference |= static_cast<unsigned>(a ^ b);
    }
    return difference == 0;
}

}  // namespace masu::net
