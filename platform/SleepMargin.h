#pragma once
// Learns how far past their timeout the system's sleeps end, so a wait can ask
// for that much less and still wake before its deadline. On Windows with a
// 1 ms timer the margin stays at a millisecond or so; under Wine, or on a busy
// machine, sleeps overrun by several and the margin grows to match.

#include <algorithm>
#include <cmath>

namespace platform {

class SleepMargin {
public:
    static constexpr double MaxMs = 20;  // beyond this the overrun is a stall, not the timer

    // How long to ask to sleep to wake within timeoutMs; 0: do not sleep.
    int request(int timeoutMs) const { return std::max(0, timeoutMs - margin()); }

    // A sleep that ran to its timeout: asked for requestedMs, took sleptMs.
    // A longer overrun is taken in quickly, a shorter one slowly, so the
    // margin sits near the larger overruns rather than their average.
    void observe(int requestedMs, double sleptMs) {
        const double over = std::clamp(sleptMs - requestedMs, 0.0, MaxMs);
        estimate_ += (over - estimate_) / (over > estimate_ ? 4 : 32);
    }

    int margin() const { return static_cast<int>(std::ceil(estimate_)); }

private:
    double estimate_ = 0;
};

}  // namespace platform
