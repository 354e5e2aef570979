#pragma once
// The desktop links' hand-over between their network threads and the game's
// thread: what arrives waits here, each arrival and the end call the wake
// (which makes the game's event pump run), and the pump hands it all to the
// game, on the game's own thread. The link's first word can also be awaited
// before the game starts, so that a room the server turns away is told
// apart from one that lets the player in.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "net/DuelLink.h"

namespace net {

class DuelInbox {
public:
    explicit DuelInbox(std::function<void()> wake);

    // From a network thread: one message, and the end (only the first end
    // counts).
    void arrived(std::string line);
    void ended(LinkClose how);

    // Waits, for at most timeout, for the connection's first message or its
    // end, whichever comes first. Nothing is taken out.
    enum class FirstWord { Message, Closed, Silence };
    FirstWord awaitFirstWord(std::chrono::milliseconds timeout);
    // How the connection ended, once it has.
    std::optional<LinkClose> closing() const;

    // On the game's thread.
    void setEvents(DuelLinkEvents* events) { events_ = events; }
    // Hands over every message waiting, then the end (once).
    void deliver();

private:
    std::function<void()> wake_;
    mutable std::mutex mutex_;  // guards what follows
    std::condition_variable news_;
    std::deque<std::string> lines_;
    bool anyLine_ = false;
    std::optional<LinkClose> closing_;

    DuelLinkEvents* events_ = nullptr;  // the game's thread's own
    bool endDelivered_ = false;
};

}  // namespace net
