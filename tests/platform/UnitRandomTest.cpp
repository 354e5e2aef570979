/*
 * Checks that unitFromBits maps the whole 64-bit range onto [0, 1), and that a UnitRandom seeded
 * with 12345 spreads its draws evenly over ten equal slices.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/UnitRandom.h"

namespace {

TEST(UnitRandom, SpansZeroToJustBelowOne) {
    EXPECT_EQ(platform::unitFromBits(0), 0.0);
    EXPECT_LT(platform::unitFromBits(~std::uint64_t{0}), 1.0);
    // The largest draw still leaves every range of the game inside its bounds.
    EXPECT_EQ(static_cast<int>(platform::unitFromBits(~std::uint64_t{0}) * 340) + 30, 369);
}

TEST(UnitRandom, ASeededStreamIsUniformEnoughForTheDeal) {
    platform::UnitRandom random;
    random.seed(12345);
    int counts[10] = {};
    for (int i = 0; i < 100000; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        // Because r stays below 1, r * 10 truncates to a slice from 0 to 9, so 100000 draws give
        // about 10000 each.
        ++counts[static_cast<int>(r * 10)];
    }
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

}  // namespace
