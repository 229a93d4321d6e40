// `masumeguri --host`: one room served until its game is over and its
// players have left, with no window and no display.
#pragma once

#include "net/Room.h"

#include <ostream>
#include <string>

namespace masu::net {

// Listens on `listen` (empty: every address) and `port` (0: any free one),
// prints the invitation as one line on `out` and serves the room; needs a
// running Qt core application. The exit status: 0 once the game is over
// and every player has gone, 1 when it cannot listen, 2 for a bad address.
int ServeRoom(const HostSetup& setup, RandomSource& random, const Texts& texts, const std::string& listen,
              quint16 port, std::ostream& out, std::ostream& err);

}  // namespace masu::net
