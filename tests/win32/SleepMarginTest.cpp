// The waits' sleep margin: it follows the overruns the system's sleeps show,
// leaning toward the longer ones, and never asks for a negative sleep.

#include <gtest/gtest.h>

#include "platform/SleepMargin.h"

namespace {

TEST(SleepMargin, StartsAtNothingAndLearnsASteadyOverrun) {
    platform::SleepMargin margin;
    EXPECT_EQ(margin.request(10), 10);
    for (int i = 0; i < 40; ++i) margin.observe(10, 16.5);  // Wine's timer: ~6.5 ms late
    EXPECT_EQ(margin.margin(), 7);
    EXPECT_EQ(margin.request(10), 3);
    EXPECT_EQ(margin.request(5), 0) << "too close to sleep at all";
}

TEST(SleepMargin, RisesFastOnLongOverrunsAndForgetsThemSlowly) {
    platform::SleepMargin margin;
    for (int i = 0; i < 40; ++i) margin.observe(5, 5.4);
    EXPECT_EQ(margin.margin(), 1);
    for (int i = 0; i < 4; ++i) margin.observe(5, 15);
    const int raised = margin.margin();
    EXPECT_GE(raised, 6);
    margin.observe(5, 5);
    EXPECT_GE(margin.margin(), raised - 1) << "one prompt wake does not undo it";
    for (int i = 0; i < 300; ++i) margin.observe(5, 5.4);
    EXPECT_EQ(margin.margin(), 1);
}

TEST(SleepMargin, StallsAndEarlyWakesStayWithinBounds) {
    platform::SleepMargin margin;
    for (int i = 0; i < 100; ++i) margin.observe(10, 5000);  // the machine stopped for seconds
    EXPECT_LE(margin.margin(), platform::SleepMargin::MaxMs);
    platform::SleepMargin early;
    early.observe(10, 2);
    EXPECT_EQ(early.margin(), 0);
}

}  // namespace
