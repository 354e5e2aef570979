#pragma once
// What the Linux and Windows links share: their network runs on threads of
// their own and hands what arrives to the game's thread through an inbox;
// joining a room waits for the server's first word, so that a room it turns
// away fails at start-up like a server that cannot be reached.

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

#include "net/DuelInbox.h"
#include "net/DuelLink.h"
#include "net/RoomLink.h"

namespace net {

// Why the room could not be joined, in one line.
struct DuelConnectError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class DesktopDuelLink : public DuelLink {
public:
    void setEvents(DuelLinkEvents* events) final { inbox_.setEvents(events); }
    // On the game's thread, from the event pump: hands over what arrived.
    void deliver() { inbox_.deliver(); }
    // Once connected: waits, for at most timeout, for the server to let this
    // connection into the room (its first message). Throws DuelConnectError
    // when the server closes it instead (a full room) or says nothing.
    void awaitRoom(std::chrono::milliseconds timeout);

protected:
    // wake is called on a network thread whenever something arrives or the
    // connection ends.
    DesktopDuelLink(const RoomLink& server, std::function<void()> wake);
    ~DesktopDuelLink() override = default;
    // Where the server is, for messages: host:port.
    const std::string& where() const { return where_; }

    DuelInbox inbox_;

private:
    std::string where_;
};

// Why the server turned a new connection away, in words, from its close.
std::string refusalReason(const LinkClose& how);

// A new room's code from the system's secure random source (each system's
// side has its own).
std::string newRoomCode();

}  // namespace net
