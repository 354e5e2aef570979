#pragma once
// The one seam between a network match and the machine: a connection to a
// room on the duel server. Each system has its own (a WebSocket on a thread
// of its own on Linux, WinHTTP on Windows, the browser's WebSocket); tests
// have a scripted one. What arrives is handed to the game on its own thread
// by the platform's event pump, like a key press, so the game never polls
// the network.

#include <cstdint>
#include <string>
#include <string_view>

namespace net {

// How a connection ended: the server's close code and reason when it closed
// it on purpose (its own codes are in ServerMessages.h), code 0 when the
// connection was lost or the code is not known.
struct LinkClose {
    std::uint16_t code = 0;
    std::string reason;
};

// What the connection tells the game. Runs only inside the event pump.
class DuelLinkEvents {
public:
    // One text message, as the server relayed it (or one of its own).
    virtual void duelLineReceived(std::string_view line) = 0;
    // The connection ended: closed by the server, or lost.
    virtual void duelLinkClosed(const LinkClose& how) = 0;

protected:
    ~DuelLinkEvents() = default;
};

class DuelLink {
public:
    virtual ~DuelLink() = default;
    // Who receives the connection's events from now on.
    virtual void setEvents(DuelLinkEvents* events) = 0;
    // Sends one text message at once; never blocks for the network.
    virtual void send(std::string_view line) = 0;
    // Ends the connection (the server tells the other player); nothing is
    // sent or received after it.
    virtual void close() = 0;
};

}  // namespace net
