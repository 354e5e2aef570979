#pragma once
// One round between two machines: this side's report goes out the moment
// its player strikes (or its window runs out), the other side's report may
// arrive at any time, before this side's window even opens or well after
// it closed, and the round is decided once both are in. A report that says
// the other player struck at r closes this side's window at r, since no
// later strike here could win, so a round never waits longer than its
// window and one trip of the network. Times are microseconds of this side's
// own monotonic clock.

#include <cstdint>
#include <optional>
#include <string>

#include "net/DuelMessages.h"
#include "net/FairVerdict.h"

namespace net {

// How long the other side may stay silent after this side's window closed
// before it counts as gone.
inline constexpr std::int64_t partnerSilenceMicros = 5'000'000;

class RoundExchange {
public:
    // localPlayer: 1 or 2, the player this machine's keys strike for.
    RoundExchange(std::int64_t round, int windowMs, int localPlayer);

    std::int64_t round() const { return round_; }
    int windowMs() const { return windowMs_; }

    // This side's standing frame was shown at now.
    void windowOpened(std::int64_t now);
    bool windowOpen() const { return openedAt_.has_value() && !localReport_; }

    // The time after which this side's window is over: its deal's length,
    // or the other player's reaction if that came first. Only while open.
    std::int64_t windowDeadline() const;

    // This side's player struck at now: the report to send, or nothing when
    // the window had already closed (then windowOver() must be called).
    std::optional<Strike> strike(std::int64_t now);
    // The window is over without a strike here (its deadline passed): the
    // report to send.
    Silent windowOver(std::int64_t now);

    // The other side's report for this round. Nothing when it is
    // acceptable, otherwise why it is impossible (a second report, or a
    // reaction outside the window).
    std::optional<std::string> remoteReport(const Strike& report);
    std::optional<std::string> remoteReport(const Silent& report);

    bool decided() const { return localReport_ && remoteReport_; }
    // Both reports judged; only once decided().
    Striker verdict() const;

    // The other side said nothing for too long after this side's window
    // closed.
    bool partnerGone(std::int64_t now) const;
    // When partnerGone() would turn true, while waiting for the other side.
    std::optional<std::int64_t> partnerDeadline() const;

private:
    std::int64_t round_;
    int windowMs_;
    int localPlayer_;
    std::optional<std::int64_t> openedAt_;
    std::optional<Reaction> localReport_;
    std::optional<Reaction> remoteReport_;
    std::optional<std::int64_t> closedAt_;
};

}  // namespace net
