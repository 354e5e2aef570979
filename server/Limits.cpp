/*
 * Token-bucket rate limiting and per-address connection counting.
 */
#include "server/Limits.h"

#include <algorithm>

namespace server {

bool RateLimiter::allow(Clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    // Refill is proportional to elapsed time, capped at one second's worth: at 50 per second, 0.1
    // s adds 5 tokens.
    tokens_ = std::min(perSecond_, tokens_ + std::max(0.0, elapsed) * perSecond_);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

ConnectionLimits::Verdict ConnectionLimits::admit(const std::string& address) {
    if (total_ >= inAll_) return Verdict::TooManyInAll;
    std::size_t& count = byAddress_[address];
    if (count >= perAddress_) {
        // operator[] inserted a zero entry; removing it leaves refused addresses untracked.
        if (count == 0) byAddress_.erase(address);
        return Verdict::TooManyFromAddress;
    }
    ++count;
    ++total_;
    return Verdict::Admitted;
}

void ConnectionLimits::release(const std::string& address) {
    const auto entry = byAddress_.find(address);
    if (entry == byAddress_.end()) return;
    --total_;
    if (--entry->second == 0) byAddress_.erase(entry);
}

}  // namespace server
