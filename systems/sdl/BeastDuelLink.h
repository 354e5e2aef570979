#pragma once
// The Linux side's connection to a duel room: a WebSocket (over TLS with the
// system's certificates for https and wss links) run by Boost.Beast on a
// thread of its own. Beast's and Asio's headers stay in the .cpp.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "net/DesktopDuelLink.h"
#include "net/RoomLink.h"

namespace platform {

class BeastDuelLink final : public net::DesktopDuelLink {
public:
    // Connects to the room with this code on the link's server, giving up
    // after timeout (net::DuelConnectError).
    BeastDuelLink(const net::RoomLink& server, const std::string& code, std::function<void()> wake,
                  std::chrono::milliseconds timeout);
    ~BeastDuelLink() override;

    void send(std::string_view line) override;
    void close() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
