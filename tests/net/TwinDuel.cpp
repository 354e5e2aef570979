/*
 * Holds both sides' traffic behind one mutex: send, leave and fromServer queue lines stamped with
 * the tick they arrive, due hands a side the lines whose tick has passed, and advance holds a
 * side's clock back until the other side has caught up. TwinLink is one side's DuelLink, stamping
 * what it sends with its platform's clock and passing due lines to the game's events in its pumps.
 */
#include "TwinDuel.h"

#include <algorithm>
#include <limits>

namespace test {

TwinRoom::TwinRoom(Leg fromOpener, Leg fromJoiner, std::uint32_t seed)
    : legs_{fromOpener, fromJoiner}, jitter_(seed) {}

// The side publishes how far it wants to go, and returns once the other side has reached at least
// that far or has finished. When interruptible, a queued line cuts the target to its arrival but
// not below now: with now 100, to 500 and a line due at 230, the wait ends at 230. The loop
// re-reads the inbox after each wake, because a send may have queued an earlier line.
std::int64_t TwinRoom::advance(int side, std::int64_t now, std::int64_t to, bool interruptible) {
    std::unique_lock lock(mutex_);
    const int other = 1 - side;
    for (;;) {
        std::int64_t want = to;
        if (interruptible && !inbox_[side].empty()) want = std::min(want, std::max(now, inbox_[side].front().at));
        horizon_[side] = want;
        changed_.notify_all();
        if (finished_[other] || horizon_[other] >= want) return want;
        changed_.wait(lock);
    }
}

void TwinRoom::finish(int side) {
    std::lock_guard lock(mutex_);
    finished_[side] = true;
    // Setting the horizon to the maximum lets any advance on the other side return without
    // waiting.
    horizon_[side] = std::numeric_limits<std::int64_t>::max();
    changed_.notify_all();
}

// Called under the mutex from send and leave. With a delay of 50 and jitter of 20, a line sent at
// 0 may draw +20 and arrive at 70; a line sent at 10 that draws -20 would land at 40, but it is
// raised to 70 so that it stays behind the first line.
std::int64_t TwinRoom::arrival(int side, std::int64_t now) {
    const Leg& leg = legs_[side];
    std::uniform_int_distribution<int> spread(-leg.jitterMs, leg.jitterMs);
    // In order, as on one connection: never before the line sent ahead of it.
    const std::int64_t at = std::max({now, now + leg.delayMs + spread(jitter_), lastArrival_[side]});
    lastArrival_[side] = at;
    return at;
}

void TwinRoom::send(int side, std::int64_t now, std::string line) {
    std::lock_guard lock(mutex_);
    sent_[side].push_back(line);
    inbox_[1 - side].push_back({arrival(side, now), std::move(line)});
    changed_.notify_all();
}

void TwinRoom::leave(int side, std::int64_t now) {
    std::lock_guard lock(mutex_);
    // Goes through arrival like any sent line, so the notice comes after everything this side sent
    // before leaving.
    inbox_[1 - side].push_back({arrival(side, now), "server partner left"});
    changed_.notify_all();
}

void TwinRoom::fromServer(int side, std::int64_t at, std::string line) {
    std::lock_guard lock(mutex_);
    // Takes the tick as given, with no delay, jitter or ordering applied.
    inbox_[side].push_back({at, std::move(line)});
    changed_.notify_all();
}

std::deque<std::string> TwinRoom::due(int side, std::int64_t now) {
    std::lock_guard lock(mutex_);
    std::deque<std::string> lines;
    while (!inbox_[side].empty() && inbox_[side].front().at <= now) {
        lines.push_back(std::move(inbox_[side].front().line));
        inbox_[side].pop_front();
    }
    return lines;
}

std::deque<std::string> TwinRoom::sentBy(int side) {
    std::lock_guard lock(mutex_);
    return sent_[side];
}

void TwinLink::send(std::string_view line) {
    // After close, lines are dropped.
    if (!closed_) room_.send(side_, platform_->now(), std::string(line));
}

void TwinLink::close() {
    // Only the first close tells the other side.
    if (closed_) return;
    closed_ = true;
    room_.leave(side_, platform_->now());
}

void TwinLink::deliver() {
    // The due lines are taken out of the room first; if a handler closes the link, or no events
    // are set, the rest of the batch is discarded.
    for (const std::string& line : room_.due(side_, platform_->now())) {
        if (closed_ || !events_) return;
        events_->duelLineReceived(line);
    }
}

}  // namespace test
