// Room codes: long random codes that let a peer into one room, and their
// comparison, whose time tells nothing of how much of a guess was right.
#pragma once

#include <string>
#include <string_view>

namespace masu::net {

// 32 hexadecimal digits, 128 bits from the system's random source.
std::string NewRoomCode();

// Whether `given` is `code`, in a time that depends only on their lengths.
bool SameCode(std::string_view code, std::string_view given);

}  // namespace masu::net
