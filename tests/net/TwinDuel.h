#pragma once
// Two whole games playing a match over the network, each on a thread of its
// own with its own scripted platform and clock, joined by a scripted room:
// every line one sends reaches the other after the delay and jitter set for
// that direction, in order, as through the duel server. The two clocks are
// kept in step, so that one game's millisecond is the other's: a game may
// move its clock to a tick only once the other cannot send it anything due
// before that tick any more (a wait ends early when a line comes due).

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <string>

#include "net/DuelLink.h"
#include "support/GameHarness.h"

namespace test {

class TwinRoom {
public:
    struct Leg {
        int delayMs = 0;   // one way, from this side to the other
        int jitterMs = 0;  // each line's delay is delayMs +- jitterMs, uniformly
    };
    // side 0 opened the room (player 1), side 1 joined it (player 2).
    TwinRoom(Leg fromOpener, Leg fromJoiner, std::uint32_t seed = 7);

    // The clock gate of a side's platform.
    std::int64_t advance(int side, std::int64_t now, std::int64_t to, bool interruptible);
    // A side's game has ended: the other's clock runs free.
    void finish(int side);

    void send(int side, std::int64_t now, std::string line);
    // The server's word that a side left: the other is told.
    void leave(int side, std::int64_t now);
    // A line of the server's own, due at a side at a tick.
    void fromServer(int side, std::int64_t at, std::string line);
    // Lines due at a side by now, oldest first.
    std::deque<std::string> due(int side, std::int64_t now);
    // Lines a side has sent, for a test to look at.
    std::deque<std::string> sentBy(int side);

private:
    struct InFlight {
        std::int64_t at;
        std::string line;
    };
    std::int64_t arrival(int side, std::int64_t now);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Leg, 2> legs_;
    std::mt19937 jitter_;
    std::array<std::int64_t, 2> horizon_{0, 0};
    std::array<bool, 2> finished_{false, false};
    std::array<std::deque<InFlight>, 2> inbox_;
    std::array<std::int64_t, 2> lastArrival_{0, 0};
    std::array<std::deque<std::string>, 2> sent_;
};

// One side's end of the room, delivering what arrives in its game's pumps.
class TwinLink final : public net::DuelLink {
public:
    TwinLink(TwinRoom& room, int side) : room_(room), side_(side) {}
    // The platform whose clock stamps what is sent and received.
    void attach(platform::ScriptedPlatform& platform) { platform_ = &platform; }

    void setEvents(net::DuelLinkEvents* events) override { events_ = events; }
    void send(std::string_view line) override;
    void close() override;
    // Hands every line due by now to the game.
    void deliver();
    bool closed() const { return closed_; }

private:
    TwinRoom& room_;
    int side_;
    platform::ScriptedPlatform* platform_ = nullptr;
    net::DuelLinkEvents* events_ = nullptr;
    bool closed_ = false;
};

}  // namespace test
