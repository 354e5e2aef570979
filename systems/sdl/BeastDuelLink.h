#pragma once
// The Linux side's connection to a duel room: a WebSocket (over TLS with the
// system's certificates for https and wss links) run by Boost.Beast on a
// thread of its own. What arrives waits in a queue and wakes the game's
// event pump, which hands it to the game on the game's own thread. Beast's
// and Asio's headers stay in the .cpp.

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "net/DuelLink.h"
#include "net/RoomLink.h"

namespace platform {

// Why the room could not be reached, in one line.
struct DuelConnectError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BeastDuelLink final : public net::DuelLink {
public:
    // Connects to the room with this code on the link's server, giving up
    // after timeout. wake is called on the network thread whenever
    // something arrives.
    BeastDuelLink(const net::RoomLink& server, const std::string& code, std::function<void()> wake,
                  std::chrono::milliseconds timeout);
    ~BeastDuelLink() override;

    void setEvents(net::DuelLinkEvents* events) override;
    void send(std::string_view line) override;
    void close() override;

    // On the game's thread, from the event pump: hands over what arrived.
    void deliver();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A new room's code from the system's secure random source.
std::string newRoomCode();

}  // namespace platform
