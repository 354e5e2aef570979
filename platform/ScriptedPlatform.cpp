/*
 * Drives a game from a script on a virtual clock. schedule keeps events_ sorted by tick.
 * pumpEvents hands out every event due at now_ and then steps the clock. waitForEvent and
 * restUntilInput jump the clock ahead instead of sleeping. random serves queued values before the
 * fallback stream. present, random and the wait calls append to the records a test reads back.
 */
#include "platform/ScriptedPlatform.h"

#include <algorithm>

namespace platform {

std::uint64_t frameHash(const Image& frame) {
    // The standard 64-bit FNV-1a offset basis and prime, taken over every byte of the frame, so
    // equal frames give equal hashes.
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (std::uint8_t byte : frame.bytes()) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

void ScriptedPlatform::schedule(Event event) {
    // upper_bound puts the event after any others with the same tick, so same-tick events arrive
    // in the order they were scheduled.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.tick,
                               [](std::int64_t tick, const Event& e) { return tick < e.tick; });
    events_.insert(at, event);
}

void ScriptedPlatform::keyDown(std::int64_t tick, std::int16_t keyCode, std::int16_t shift) {
    schedule({tick, EventKind::KeyDown, keyCode, shift});
}

void ScriptedPlatform::keyUp(std::int64_t tick, std::int16_t keyCode, std::int16_t shift) {
    schedule({tick, EventKind::KeyUp, keyCode, shift});
}

void ScriptedPlatform::close(std::int64_t tick) { schedule({tick, EventKind::Close}); }

void ScriptedPlatform::queueRandom(std::initializer_list<double> values) {
    randoms_.insert(randoms_.end(), values);
}

void ScriptedPlatform::present(const Image& frame) {
    Present record{now_, frameHash(frame), nullptr};
    if (keepFrames_) record.frame = std::make_shared<const Image>(frame);
    presents_.push_back(record);
    // The reference passed to onPresent points into presents_ and is invalidated by the next
    // present.
    if (onPresent) onPresent(presents_.back());
}

void ScriptedPlatform::pumpEvents() {
    // onPump runs before dispatch, so events it schedules at or before now_ go out in this same
    // pump.
    ++pumps_;
    if (onPump) onPump();
    while (!events_.empty() && events_.front().tick <= now_) {
        const Event event = events_.front();
        events_.pop_front();
        // With no handlers set, due events are still consumed, and so are dropped.
        if (!handlers_) continue;
        switch (event.kind) {
            case EventKind::KeyDown:
                handlers_->Form_KeyDown(event.keyCode, event.shift);
                break;
            case EventKind::KeyUp:
                handlers_->Form_KeyUp(event.keyCode, event.shift);
                break;
            case EventKind::Close: {
                std::int16_t cancel = 0;
                handlers_->Form_Unload(cancel);
                break;
            }
        }
    }
    // The clock moves only after dispatch. With now_ 1000 and step 1, an event at 1001 goes out on
    // the next pump.
    now_ = clockGate ? clockGate(now_ + pumpStep_, false) : now_ + pumpStep_;
}

void ScriptedPlatform::waitForEvent(int timeoutMs) {
    std::int64_t wakeAt = now_ + std::max(timeoutMs, 0);
    // The wake is moved earlier for a sooner event but never before now_. For example, now_ 1000,
    // timeout 50 and an event at 1020 give 1020.
    if (!events_.empty()) wakeAt = std::min(wakeAt, std::max(events_.front().tick, now_));
    // The gate's answer is clamped so the clock never moves backwards.
    now_ = clockGate ? std::max(now_, clockGate(wakeAt, true)) : wakeAt;
}

void ScriptedPlatform::restPast(std::int64_t tick) {
    ++restsPast_;
    Platform::restPast(tick);  // exact: the scripted clock costs nothing to time
}

void ScriptedPlatform::restUntilInput(std::int64_t tick) {
    ++restsUntilInput_;
    // With nothing scripted to come, a sleep until input would last for
    // ever: the script's end is then taken as the tick.
    if (inputWakesOnly_ && !events_.empty()) {
        // The tick argument is ignored: the clock jumps to the next event's tick, or stays put if
        // that event is already due.
        now_ = std::max(now_, events_.front().tick);
        return;
    }
    Platform::restUntilInput(tick);
}

double ScriptedPlatform::random() {
    double value;
    if (!randoms_.empty()) {
        value = randoms_.front();
        randoms_.pop_front();
    } else {
        value = fallback_.next();
    }
    // Each draw is logged with its tick, whether it came from the queue or the fallback.
    draws_.push_back({now_, value});
    return value;
}

}  // namespace platform
