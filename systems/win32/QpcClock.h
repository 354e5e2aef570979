#pragma once
// Milliseconds from the performance counter: 64 bits, monotonic, and of real
// millisecond resolution (GetTickCount64 moves in steps of about 16 ms).

#include <cstdint>

namespace platform {

class QpcClock {
public:
    QpcClock();
    std::int64_t milliseconds() const;
    std::int64_t rawCount() const;
    // Fractional milliseconds since an earlier rawCount().
    double millisecondsSince(std::int64_t earlierCount) const;

private:
    std::int64_t frequency_ = 1;
};

}  // namespace platform
