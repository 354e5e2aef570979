/*
 * Reads the performance counter and turns counts into milliseconds with the frequency read once at
 * construction.
 */
#include "systems/win32/QpcClock.h"

#include <windows.h>

namespace platform {

QpcClock::QpcClock() {
    LARGE_INTEGER f;
    // If the frequency query fails, frequency_ stays 1, so the divisions below never divide by
    // zero.
    if (QueryPerformanceFrequency(&f) && f.QuadPart > 0) frequency_ = f.QuadPart;
}

std::int64_t QpcClock::rawCount() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

std::int64_t QpcClock::milliseconds() const {
    // Split so that count * 1000 cannot overflow however long the system runs.
    const std::int64_t count = rawCount();
    return count / frequency_ * 1000 + count % frequency_ * 1000 / frequency_;
}

double QpcClock::millisecondsSince(std::int64_t earlierCount) const {
    return static_cast<double>(rawCount() - earlierCount) * 1000.0 / static_cast<double>(frequency_);
}

}  // namespace platform
