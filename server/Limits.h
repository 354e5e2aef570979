#pragma once
// The server's limits on what clients may take: messages per second for one
// connection, and connections in all and per address.

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace server {

// A token bucket: `perSecond` messages a second on average, and bursts of
// up to a second's worth.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(double perSecond, Clock::time_point now) : perSecond_(perSecond), tokens_(perSecond), last_(now) {}
    bool allow(Clock::time_point now);

private:
    double perSecond_;
    double tokens_;
    Clock::time_point last_;
};

class ConnectionLimits {
public:
    enum class Verdict { Admitted, TooManyInAll, TooManyFromAddress };
    ConnectionLimits(std::size_t inAll, std::size_t perAddress) : inAll_(inAll), perAddress_(perAddress) {}

    // An admitted connection is counted until it is released.
    Verdict admit(const std::string& address);
    void release(const std::string& address);

    std::size_t connections() const { return total_; }
    std::size_t addresses() const { return byAddress_.size(); }

private:
    std::size_t inAll_;
    std::size_t perAddress_;
    std::size_t total_ = 0;
    std::unordered_map<std::string, std::size_t> byAddress_;
};

}  // namespace server
