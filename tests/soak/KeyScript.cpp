#include "soak/KeyScript.h"

#include "platform/KeyCodes.h"

namespace soak {

namespace {
// A keyboard's auto-repeat: first repeat after this delay, then at this interval.
constexpr std::int64_t kRepeatDelay = 250;
constexpr std::int64_t kRepeatEvery = 33;
constexpr std::int16_t kShift = 1;
}  // namespace

KeyScript::KeyScript(platform::ScriptedPlatform& platform, std::uint64_t seed, std::int64_t start)
    : platform_(platform), random_(seed), next_(start) {}

void KeyScript::fillUntil(std::int64_t until) {
    while (next_ <= until) {
        act(next_);
        // Gaps of 0 to 600 ms: some rounds see several actions, some none.
        next_ += below(601);
    }
}

void KeyScript::press(std::int16_t key, std::int64_t now, std::int64_t holdMs) { hold(key, now, holdMs, 0); }

void KeyScript::hold(std::int16_t key, std::int64_t at, std::int64_t holdMs, std::int16_t shift) {
    platform_.keyDown(at, key, shift);
    for (std::int64_t t = at + kRepeatDelay; t < at + holdMs; t += kRepeatEvery) {
        platform_.keyDown(t, key, shift);
        ++counts_.repeats;
    }
    platform_.keyUp(at + holdMs, key, shift);
}

void KeyScript::act(std::int64_t at) {
    const std::int16_t shift = below(4) == 0 ? kShift : 0;
    switch (below(10)) {
        case 0:
        case 1:
        case 2: {  // pressed and released before the next pump
            const std::int16_t key = gameKey();
            platform_.keyDown(at, key, shift);
            platform_.keyUp(at, key, shift);
            ++counts_.taps;
            break;
        }
        case 3:
        case 4:  // a short tap, seen by the next pump or two
            hold(gameKey(), at, 1 + below(5), shift);
            ++counts_.taps;
            break;
        case 5:
        case 6:  // a hold of up to three seconds: across rounds, with repeats
            hold(gameKey(), at, 10 + below(3000), shift);
            ++counts_.holds;
            break;
        case 7:  // both keys together
            hold(platform::KEY_Q, at, 1 + below(1500), shift);
            hold(platform::KEY_P, at, 1 + below(1500), shift);
            ++counts_.bothHolds;
            break;
        case 8: {  // a key the game ignores
            static constexpr char kIgnored[] = {'A', 'O', 'W', 'Z', ' ', '1'};
            hold(kIgnored[below(sizeof kIgnored)], at, below(200), shift);
            ++counts_.others;
            break;
        }
        default:  // a release with no press before it
            platform_.keyUp(at, gameKey(), shift);
            ++counts_.others;
            break;
    }
}

}  // namespace soak
