// `masumeguri --host`: rooms served until their games are over and their
// players have left, with no window and no display.
#pragma once

#include "net/Room.h"

#include <ostream>
#include <string>

namespace masu::net {

// Listens on `listen` (empty: every address) and `port` (0: any free one),
// prints each room's invitation as one line on `out`, then each notice to
// players as it comes, and serves `rooms` rooms of that setup, each with an
// engine of its own on the one random source; needs a running Qt core
// application. The exit status: 0 once every game is over and every player
// has gone, 1 when it cannot listen, 2 for a bad address.
int ServeRoom(const HostSetup& setup, RandomSource& random, const Texts& texts, const std::string& listen,
              quint16 port, std::ostream& out, std::ostream& err, int rooms = 1);

}  // namespace masu::net
