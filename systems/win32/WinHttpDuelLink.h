#pragma once
// The Windows side's connection to a duel room: WinHTTP's WebSocket (TLS
// through WinHTTP itself for https and wss links), read on a thread of its
// own and written on another, so the game's thread never waits for the
// network. The wake callback (a message posted to the game's window) makes
// the game's message pump hand what arrived over on the game's own thread.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "net/DesktopDuelLink.h"
#include "net/RoomLink.h"

namespace platform {

class WinHttpDuelLink final : public net::DesktopDuelLink {
public:
    // Connects to the room with this code on the link's server, giving up
    // after timeout (net::DuelConnectError).
    WinHttpDuelLink(const net::RoomLink& server, const std::string& code, std::function<void()> wake,
                    std::chrono::milliseconds timeout);
    ~WinHttpDuelLink() override;
    WinHttpDuelLink(const WinHttpDuelLink&) = delete;
    WinHttpDuelLink& operator=(const WinHttpDuelLink&) = delete;

    void send(std::string_view line) override;
    void close() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
