#include <gtest/gtest.h>

#include "net/FairVerdict.h"

namespace {

using net::Striker;
constexpr net::Reaction silent;

TEST(FairVerdict, TheEarlierReactionWinsWithinTheDealsWindow) {
    struct Case {
        int windowMs;
        net::Reaction p1, p2;
        Striker expected;
    };
    const Case cases[] = {
        {400, 120'000, 180'000, Striker::Player1},
        {400, 180'000, 120'000, Striker::Player2},
        {400, 180'000, 179'999, Striker::Player2},  // a microsecond is enough
        {400, 150'000, 150'000, Striker::Player1},  // a tie goes to player 1
        {250, 0, 0, Striker::Player1},
        {400, 0, 1, Striker::Player1},
        {400, 100'000, silent, Striker::Player1},  // one side silent
        {400, silent, 399'000, Striker::Player2},
        {400, silent, silent, Striker::Nobody},
        // The window bounds both: a strike while the millisecond counter
        // still reads the window's length counts, one after it does not.
        {250, 250'999, silent, Striker::Player1},
        {250, 251'000, silent, Striker::Nobody},
        {250, 251'000, 250'999, Striker::Player2},
        {549, silent, 549'999, Striker::Player2},
        {549, silent, 550'000, Striker::Nobody},
        {300, 500'000, 200'000, Striker::Player2},  // outside counts as silent
        {300, -1, 200'000, Striker::Player2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowMs << " ms: " << c.p1.value_or(-99) << " vs "
                                        << c.p2.value_or(-99));
        EXPECT_EQ(net::fairVerdict(c.windowMs, c.p1, c.p2), c.expected);
    }
}

}  // namespace
