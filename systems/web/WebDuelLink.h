#pragma once
// The page's connection to a duel room: the browser's own WebSocket, opened
// by the page's script when its address names a room. What arrives waits in
// the page's queue, wakes the game if it waits, and is handed to the game
// by the event pump, on the game's thread like a key.

#include <optional>
#include <string>

#include "net/DuelLink.h"

namespace platform {

class WebDuelLink final : public net::DuelLink {
public:
    void setEvents(net::DuelLinkEvents* events) override { events_ = events; }
    void send(std::string_view line) override;
    void close() override;

    // From the event pump: hands over what arrived, then the close.
    void deliver();

    // Until either side closes it.
    bool open() const { return !closed_; }

private:
    net::DuelLinkEvents* events_ = nullptr;
    bool closed_ = false;
};

// The room the page joined as it loaded (its address's #duel=<code>), if
// any.
std::optional<std::string> pageRoomCode();

}  // namespace platform
