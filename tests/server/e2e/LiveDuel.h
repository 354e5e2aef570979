#pragma once
// Whole games playing each other through a real duel server in real time:
// each side is the game on the scripted platform, its clock following the
// machine's own, talking through the Linux link (BeastDuelLink) to a room
// on the server. Each side's player presses their key a given reaction
// after their own round's standing frame. Every round is written down with
// the moments (on the machine's steady clock) that show how long the
// verdict took.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/DuelLink.h"
#include "support/GameHarness.h"
#include "systems/sdl/BeastDuelLink.h"

namespace e2e {

using SteadyTime = std::chrono::steady_clock::time_point;

// The scripted platform's clock run as the machine's: a tick is a real
// millisecond, a wait sleeps until its tick or until something arrives from
// the network (or the player's press is due, as a real key would wake it).
class LiveClock {
public:
    explicit LiveClock(std::int64_t startTick);
    std::int64_t tick() const;
    // The clock gate of the scripted platform.
    std::int64_t gate(std::int64_t now, std::int64_t to, bool interruptible);
    // From any thread: ends the current wait.
    void wake();
    // The player's next press, which ends a wait like an event would.
    void pressDue(std::optional<std::int64_t> tick);

private:
    SteadyTime origin_;
    std::int64_t startTick_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool woken_ = false;
    std::optional<std::int64_t> press_;
};

// Passes everything through to the real link, noting when each line was
// sent and when each arrived on the network thread.
class StampedLink final : public net::DuelLink, private net::DuelLinkEvents {
public:
    StampedLink() = default;
    void attach(platform::BeastDuelLink& link) { inner_ = &link; }
    // Called on the network thread for every line that arrives (the link's wake).
    void arrived();

    void setEvents(net::DuelLinkEvents* events) override;
    void send(std::string_view line) override;
    void close() override { inner_->close(); }

    struct Stamped {
        SteadyTime at;
        std::string line;
    };
    std::vector<Stamped> sent, received;  // the game's thread's own

private:
    void duelLineReceived(std::string_view line) override;
    void duelLinkClosed(const net::LinkClose& how) override;

    platform::BeastDuelLink* inner_ = nullptr;
    net::DuelLinkEvents* events_ = nullptr;
    std::mutex mutex_;
    std::vector<SteadyTime> wakes_;  // one per line, in order
};

// One round as a side saw it.
struct LiveRound {
    int striker = 0;  // 1 or 2 as judged here, 0 for nobody
    int life1 = 0, life2 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    SteadyTime opened, pressed, verdictShown;
    bool pressedInTime = false;  // the press came before the verdict
};

class LiveSide {
public:
    // Connects to the room with this code at 127.0.0.1:port (the server or
    // a proxy in front of it); player 1 is whoever connects first. The
    // player reacts reactionMs(round) after each standing frame (rounds
    // count from 1 through the whole time in the room).
    LiveSide(std::uint16_t port, const std::string& code, int player, std::function<int(int round)> reactionMs);
    ~LiveSide();

    // Runs the game until rounds rounds were judged and the other side is
    // done too (see play), or the time limit passes.
    void run();

    int player() const { return player_; }
    bool done() const { return done_; }
    std::vector<LiveRound> rounds;
    StampedLink stamped;
    test::GameHarness& harness() { return *harness_; }

    std::function<bool()> stopWhen;  // checked at every pump: closes the window once true
    std::int64_t roundsWanted = 20;

private:
    void seen(const test::Frame& frame);
    void onPump();

    int player_;
    std::function<int(int)> reactionMs_;
    LiveClock clock_;
    std::unique_ptr<platform::BeastDuelLink> link_;
    std::unique_ptr<test::GameHarness> harness_;
    std::optional<std::int64_t> pressAt_;
    bool awaitingVerdict_ = false;
    bool closing_ = false;
    std::atomic<bool> done_{false};
};

// Plays two sides against each other, each on a thread of its own, until
// both have judged `rounds` rounds or `limit` passes.
void playLive(LiveSide& one, LiveSide& other, std::chrono::seconds limit);

}  // namespace e2e
