/*
 * Checks the two limits the server puts on clients. RateLimiter starts with one second's worth of
 * allowances at its rate, earns more as time passes and never holds more than a second's worth.
 * ConnectionLimits admits a connection only while both the count for its address and the total are
 * under their caps, and release gives a slot back.
 */
#include <gtest/gtest.h>

#include "server/Limits.h"

namespace {

using server::ConnectionLimits;
using server::RateLimiter;
using namespace std::chrono_literals;

TEST(RateLimiter, AllowsABurstOfASecondsWorthThenTheRate) {
    const auto t0 = RateLimiter::Clock::now();
    RateLimiter limiter(50, t0);
    int allowed = 0;
    // At the same instant only the starting second's worth, 50 of the 200, gets through.
    for (int i = 0; i < 200; ++i) allowed += limiter.allow(t0);
    EXPECT_EQ(allowed, 50);
    // 100 ms later: 5 more.
    allowed = 0;
    // At 50 a second, 100 ms earns 50 × 0.1 = 5.
    for (int i = 0; i < 20; ++i) allowed += limiter.allow(t0 + 100ms);
    EXPECT_EQ(allowed, 5);
    // A steady 50 a second is always allowed, however long it goes on.
    RateLimiter steady(50, t0);
    // Every 20 ms is exactly 50 a second, so each call has earned its own allowance.
    for (int i = 1; i <= 5000; ++i) ASSERT_TRUE(steady.allow(t0 + i * 20ms)) << i;
    // A long pause does not save up more than a second's worth.
    allowed = 0;
    // An hour earns far more than 50, but the cap keeps it to 50.
    for (int i = 0; i < 200; ++i) allowed += steady.allow(t0 + 1h);
    EXPECT_EQ(allowed, 50);
}

TEST(RateLimiter, AClockGoingBackAllowsNothingExtra) {
    const auto t0 = RateLimiter::Clock::now();
    RateLimiter limiter(2, t0);
    EXPECT_TRUE(limiter.allow(t0));
    EXPECT_TRUE(limiter.allow(t0));
    // Both allowances are spent; an earlier time must earn nothing back.
    EXPECT_FALSE(limiter.allow(t0 - 10s));
}

TEST(ConnectionLimits, CountsPerAddressAndInAll) {
    // Five in all, two from any one address.
    ConnectionLimits limits(5, 2);
    EXPECT_EQ(limits.admit("127.0.0.11"), ConnectionLimits::Verdict::Admitted);
    EXPECT_EQ(limits.admit("127.0.0.11"), ConnectionLimits::Verdict::Admitted);
    EXPECT_EQ(limits.admit("127.0.0.11"), ConnectionLimits::Verdict::TooManyFromAddress);
    EXPECT_EQ(limits.admit("127.0.0.12"), ConnectionLimits::Verdict::Admitted);
    EXPECT_EQ(limits.admit("127.0.0.13"), ConnectionLimits::Verdict::Admitted);
    EXPECT_EQ(limits.admit("127.0.0.14"), ConnectionLimits::Verdict::Admitted);
    // .15 has no connections of its own; it is turned away by the total of five.
    EXPECT_EQ(limits.admit("127.0.0.15"), ConnectionLimits::Verdict::TooManyInAll);
    EXPECT_EQ(limits.connections(), 5u);
    limits.release("127.0.0.11");
    // The release frees a slot in both counts, so .11 gets in again.
    EXPECT_EQ(limits.admit("127.0.0.11"), ConnectionLimits::Verdict::Admitted);
    limits.release("127.0.0.19");  // never admitted: nothing changes
    EXPECT_EQ(limits.connections(), 5u);
    for (const char* address : {"127.0.0.11", "127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14"}) limits.release(address);
    EXPECT_EQ(limits.connections(), 0u);
    EXPECT_EQ(limits.addresses(), 0u);  // no entry left behind to grow the table
}

}  // namespace
