/*
 * Runs a real game against a duel server in real time on the scripted platform, recording when
 * each line and round event happened. LiveSide builds a BeastDuelLink to the room, wraps it in a
 * StampedLink that stamps traffic, and hands that to a GameHarness whose platform waits go through
 * LiveClock::gate. The link's wake callback runs on the network thread: it notes the arrival in
 * StampedLink and ends the current clock wait. Each pump on the game thread then delivers the
 * queued lines, fires a due key press and checks stopWhen. Meanwhile seen() reads every frame to
 * open rounds, schedule presses and record verdicts.
 */
#include "LiveDuel.h"

#include <algorithm>
#include <thread>

#include "net/RoomLink.h"

namespace e2e {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

LiveClock::LiveClock(std::int64_t startTick) : origin_(Clock::now()), startTick_(startTick) {}

// Ticks start at startTick_ and advance one per elapsed steady millisecond; LiveSide starts at
// 1000, so half a second after construction this reads 1500.
std::int64_t LiveClock::tick() const {
    return startTick_ + std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin_).count();
}

// An interruptible wait is cut short at a pending press, but never to before now. With now 5000,
// to 8000 and a press at 5200, it waits until 5200; with the press overdue at 4900, to becomes
// 5000 and the wait ends at once.
std::int64_t LiveClock::gate(std::int64_t now, std::int64_t to, bool interruptible) {
    std::unique_lock lock(mutex_);
    if (interruptible && press_) to = std::min(to, std::max(now, *press_));
    const SteadyTime until = origin_ + std::chrono::milliseconds(to - startTick_);
    if (interruptible) {
        changed_.wait_until(lock, until, [this] { return woken_; });
        // Cleared after every interruptible wait, timed out or not, so one wake ends at most one
        // wait.
        woken_ = false;
    } else {
        lock.unlock();
        std::this_thread::sleep_until(until);
    }
    // The max keeps the platform's clock from going back when the sleep ends a little early.
    return std::max(now, tick());
}

void LiveClock::wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    changed_.notify_all();
}

void LiveClock::pressDue(std::optional<std::int64_t> tick) {
    std::lock_guard lock(mutex_);
    press_ = tick;
}

void StampedLink::arrived() {
    std::lock_guard lock(mutex_);
    wakes_.push_back(Clock::now());
}

// Registers itself as the inner link's handler so every line passes through duelLineReceived to be
// stamped before the game's handler sees it; null detaches both.
void StampedLink::setEvents(net::DuelLinkEvents* events) {
    events_ = events;
    inner_->setEvents(events ? this : nullptr);
}

void StampedLink::send(std::string_view line) {
    sent.push_back({Clock::now(), std::string(line)});
    inner_->send(line);
}

// received and wakes_ line up by index: the nth received line takes the nth wake time recorded on
// the network thread.
void StampedLink::duelLineReceived(std::string_view line) {
    // The link wakes the game once per line, right after queueing it; a
    // line taken before its wake was noted is stamped now.
    SteadyTime at = Clock::now();
    {
        std::lock_guard lock(mutex_);
        if (received.size() < wakes_.size()) at = wakes_[received.size()];
    }
    received.push_back({at, std::string(line)});
    if (events_) events_->duelLineReceived(line);
}

void StampedLink::duelLinkClosed(const net::LinkClose& how) {
    if (events_) events_->duelLinkClosed(how);
}

LiveSide::LiveSide(std::uint16_t port, const std::string& code, int player, std::function<int(int)> reactionMs)
    : player_(player), reactionMs_(std::move(reactionMs)), clock_(1000) {
    const net::RoomLink server{false, "127.0.0.1", port, code};
    link_ = std::make_unique<platform::BeastDuelLink>(
        server, code,
        [this] {
            stamped.arrived();
            clock_.wake();
        },
        5s);
    // Attached before the harness is built, since the harness is given stamped and stamped
    // forwards every call to inner_.
    stamped.attach(*link_);
    harness_ = std::make_unique<test::GameHarness>(clock_.tick(), &stamped, code);
    auto& platform = harness_->platform;
    // A real pump takes no time of its own: only waits move the clock.
    platform.setPumpStep(0);
    // Every platform wait goes through the live clock, measured from the platform's own current
    // tick.
    platform.clockGate = [this](std::int64_t to, bool interruptible) {
        return clock_.gate(harness_->platform.now(), to, interruptible);
    };
    platform.onPump = [this] { onPump(); };
    harness_->onFrame = [this](const test::Frame& f) { seen(f); };
}

LiveSide::~LiveSide() {
    harness_.reset();  // the game lets go of the link first
    link_.reset();
}

void LiveSide::run() { harness_->runUntilExit(); }

void LiveSide::onPump() {
    auto& platform = harness_->platform;
    // Lines queued by the network thread reach the game only here, on the game's thread.
    link_->deliver();
    if (pressAt_ && platform.now() >= *pressAt_) {
        // Any of a machine's keys strikes for its player.
        const std::int16_t key = player_ == 1 ? platform::KEY_Q : platform::KEY_P;
        platform.keyDown(platform.now(), key);
        platform.keyUp(platform.now() + 5, key);
        // A press made after the verdict frame has cleared awaitingVerdict_ is not counted as in
        // time.
        if (awaitingVerdict_ && !rounds.empty()) {
            rounds.back().pressed = Clock::now();
            rounds.back().pressedInTime = true;
        }
        pressAt_.reset();
        // With the press done, later waits run to their own end again.
        clock_.pressDue(std::nullopt);
    }
    if (!closing_ && stopWhen && stopWhen()) {
        // closing_ makes the platform close happen once even though stopWhen stays true.
        closing_ = true;
        platform.close(platform.now());
    }
}

void LiveSide::seen(const test::Frame& f) {
    auto& platform = harness_->platform;
    if (f.hasText("YOU")) {  // a round's standing frame: the window opens
        LiveRound round;
        round.opened = Clock::now();
        rounds.push_back(round);
        // The press is due reactionMs after the standing frame's tick: a standing frame at 4000
        // with 200 ms for round 3 means a press at 4200, and clock waits are capped there. The
        // return keeps this frame from also being taken as the verdict.
        pressAt_ = f.tick + reactionMs_(static_cast<int>(rounds.size()));
        clock_.pressDue(pressAt_);
        awaitingVerdict_ = true;
        return;
    }
    if (awaitingVerdict_) {  // the first frame after it shows the verdict
        LiveRound& round = rounds.back();
        round.verdictShown = Clock::now();
        // Player 1 if act1 is 1, otherwise player 2 if act2 is 1, otherwise 0.
        round.striker = f.state.act1 == 1 ? 1 : f.state.act2 == 1 ? 2 : 0;
        awaitingVerdict_ = false;
        pressAt_.reset();  // too late for this round, and not meant for the next
        clock_.pressDue(std::nullopt);
    }
    const test::Screen screen = f.screen();
    if ((screen == test::Screen::Tableau || screen == test::Screen::Banner) && !rounds.empty()) {
        LiveRound& round = rounds.back();
        round.life1 = f.state.life1, round.life2 = f.state.life2;
        round.x1 = f.state.x1, round.y1 = f.state.y1, round.x2 = f.state.x2, round.y2 = f.state.y2;
        // done_ is atomic because the other side's thread reads it in the shared stop condition.
        if (static_cast<std::int64_t>(rounds.size()) >= roundsWanted) done_ = true;
    }
    if (f.hasText("P: another match")) {
        platform.keyDown(f.tick + 5, platform::KEY_P);
        platform.keyUp(f.tick + 150, platform::KEY_P);  // held across the screen's look at it
    }
}

void playLive(LiveSide& one, LiveSide& other, std::chrono::seconds limit) {
    const SteadyTime deadline = Clock::now() + limit;
    for (LiveSide* side : {&one, &other}) {
        // Both sides share one condition, so neither closes until both are done or the deadline
        // passes; the joins below keep one and other alive while the threads use them.
        side->stopWhen = [&one, &other, deadline] {
            return (one.done() && other.done()) || Clock::now() > deadline;
        };
    }
    std::thread first([&one] { one.run(); });
    std::thread second([&other] { other.run(); });
    first.join();
    second.join();
}

}  // namespace e2e
