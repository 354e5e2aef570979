#pragma once
// Random key timing for long runs, written into the scripted platform ahead
// of the clock: taps pressed and released inside one pump, short taps, holds
// that outlast rounds with the keyboard's auto-repeat, both keys at once,
// Shift held, keys the game ignores and stray releases.

#include <cstdint>
#include <random>

#include "platform/KeyCodes.h"
#include "platform/ScriptedPlatform.h"

namespace soak {

class KeyScript {
public:
    KeyScript(platform::ScriptedPlatform& platform, std::uint64_t seed, std::int64_t start);

    // Schedules actions up to `until` (ticks); call it before every pump so
    // that waits which sleep on the event queue wake for them.
    void fillUntil(std::int64_t until);

    // Presses a key now and lets it go after `holdMs` (title menu driving).
    void press(std::int16_t key, std::int64_t now, std::int64_t holdMs);

    struct Counts {
        int taps = 0, holds = 0, bothHolds = 0, repeats = 0, others = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    std::int64_t below(std::int64_t n) { return static_cast<std::int64_t>(random_() % static_cast<std::uint64_t>(n)); }
    std::int16_t gameKey() { return below(2) ? platform::KEY_Q : platform::KEY_P; }
    void hold(std::int16_t key, std::int64_t at, std::int64_t holdMs, std::int16_t shift);
    void act(std::int64_t at);

    platform::ScriptedPlatform& platform_;
    std::mt19937_64 random_;
    std::int64_t next_;
    Counts counts_;
};

}  // namespace soak
