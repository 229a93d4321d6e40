// Waiting on the event loop for what a loopback link brings.
#pragma once

#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace masu::net {

// Runs the event loop until `done` holds; false when it has not come in a
// long while, which on loopback only a fault explains.
inline bool Until(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace masu::net
