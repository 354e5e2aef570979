/*
 * Tracks one round's two reports on this machine: windowOpened starts the clock, strike or
 * windowOver fixes the local report and closing time, remoteReport accepts the other side's report
 * once, and verdict judges both through fairVerdict.
 */
#include "net/RoundExchange.h"

#include <algorithm>

namespace net {

RoundExchange::RoundExchange(std::int64_t round, int windowMs, int localPlayer)
    : round_(round), windowMs_(windowMs), localPlayer_(localPlayer) {}

void RoundExchange::windowOpened(std::int64_t now) {
    if (!openedAt_) openedAt_ = now;
}

std::int64_t RoundExchange::windowDeadline() const {
    // A strike at the other's very reaction still counts here: it ties, and
    // the verdict gives a tie to player 1.
    std::int64_t last = windowEndMicros(windowMs_) - 1;
    // When the other side has reported a strike, its reaction caps the deadline, so a later strike
    // here is refused.
    if (remoteReport_ && *remoteReport_) last = std::min(last, **remoteReport_);
    return openedAt_.value_or(0) + last;
}

std::optional<Strike> RoundExchange::strike(std::int64_t now) {
    // Opened at 1,000,000 and struck at 1,250,000 gives a reaction of 250,000 µs; a second strike,
    // or one before windowOpened, gets nothing.
    if (!openedAt_ || localReport_ || now > windowDeadline()) return std::nullopt;
    const std::int64_t reaction = now - *openedAt_;
    localReport_ = Reaction(reaction);
    closedAt_ = now;
    return Strike{round_, reaction};
}

Silent RoundExchange::windowOver(std::int64_t now) {
    // A recorded strike is kept, so calling this after strike() still returns Silent but does not
    // erase the reaction.
    if (!localReport_) {
        localReport_ = Reaction();
        closedAt_ = now;
    }
    return Silent{round_};
}

std::optional<std::string> RoundExchange::remoteReport(const Strike& report) {
    if (report.round != round_) return "a report for the wrong round";
    if (remoteReport_) return "a second report for one round";
    if (!insideWindow(report.micros, windowMs_)) return "a strike reported outside the round's window";
    remoteReport_ = Reaction(report.micros);
    return std::nullopt;
}

std::optional<std::string> RoundExchange::remoteReport(const Silent& report) {
    if (report.round != round_) return "a report for the wrong round";
    if (remoteReport_) return "a second report for one round";
    remoteReport_ = Reaction();
    return std::nullopt;
}

Striker RoundExchange::verdict() const {
    if (!decided()) return Striker::Nobody;
    const Reaction local = *localReport_;
    const Reaction remote = *remoteReport_;
    // fairVerdict takes player 1's reaction first, so player 2's machine swaps the two.
    return localPlayer_ == 1 ? fairVerdict(windowMs_, local, remote) : fairVerdict(windowMs_, remote, local);
}

std::optional<std::int64_t> RoundExchange::partnerDeadline() const {
    // Counting starts only once this side's window closed, and stops when any remote report has
    // arrived.
    if (remoteReport_ || !closedAt_) return std::nullopt;
    return *closedAt_ + partnerSilenceMicros;
}

bool RoundExchange::partnerGone(std::int64_t now) const {
    const auto deadline = partnerDeadline();
    return deadline && now >= *deadline;
}

}  // namespace net
