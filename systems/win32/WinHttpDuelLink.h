#pragma once
// The Windows side's connection to a duel room: WinHTTP's WebSocket (TLS
// through WinHTTP itself for https and wss links), read on a thread of its
// own and written on another, so the game's thread never waits for the
// network. What arrives waits in a queue; the wake callback (a message posted
// to the game's window) makes the game's message pump hand it over on the
// game's own thread.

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

class WinHttpDuelLink final : public net::DuelLink {
public:
    // Connects to the room with this code on the link's server, giving up
    // after timeout. wake is called on a network thread whenever something
    // arrives or the connection ends.
    WinHttpDuelLink(const net::RoomLink& server, const std::string& code, std::function<void()> wake,
                    std::chrono::milliseconds timeout);
    ~WinHttpDuelLink() override;
    WinHttpDuelLink(const WinHttpDuelLink&) = delete;
    WinHttpDuelLink& operator=(const WinHttpDuelLink&) = delete;

    void setEvents(net::DuelLinkEvents* events) override;
    void send(std::string_view line) override;
    void close() override;

    // On the game's thread, from the message pump: hands over what arrived.
    void deliver();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A new room's code from the system's secure random source.
std::string newRoomCode();

}  // namespace platform
