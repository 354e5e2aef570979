#include <gtest/gtest.h>

#include "net/RoundExchange.h"

namespace {

using net::RoundExchange;
using net::Striker;

constexpr std::int64_t ms = 1000;

// Both machines' exchanges of one round, each on its own clock: reports
// travel as text, so what is judged is what the other side would read.
struct TwoSides {
    RoundExchange p1{5, 400, 1};
    RoundExchange p2{5, 400, 2};

    static net::DuelMessage travel(const net::DuelMessage& m) { return *net::readDuelLine(net::duelLine(m)).message; }
    static std::optional<std::string> deliver(RoundExchange& to, const net::DuelMessage& m) {
        const net::DuelMessage arrived = travel(m);
        if (const auto* strike = std::get_if<net::Strike>(&arrived)) return to.remoteReport(*strike);
        return to.remoteReport(std::get<net::Silent>(arrived));
    }
};

TEST(RoundExchange, ReportsInEitherOrderAndLateReachTheSameVerdictOnBothSides) {
    // Player 2 reacts faster (100 ms against 130 ms), but its report reaches
    // player 1 long after player 1's own strike, and player 2 opened its
    // window 300 ms later on its own clock.
    for (const bool p1ReportsFirst : {true, false}) {
        SCOPED_TRACE(p1ReportsFirst);
        TwoSides s;
        s.p1.windowOpened(10'000 * ms);
        s.p2.windowOpened(77'300 * ms);
        const auto fromP1 = s.p1.strike(10'130 * ms);
        const auto fromP2 = s.p2.strike(77'400 * ms);
        ASSERT_TRUE(fromP1 && fromP2);
        EXPECT_EQ(fromP1->micros, 130 * ms);
        EXPECT_EQ(fromP2->micros, 100 * ms);
        EXPECT_FALSE(s.p1.decided());
        if (p1ReportsFirst) {
            EXPECT_FALSE(TwoSides::deliver(s.p2, *fromP1));
            EXPECT_FALSE(TwoSides::deliver(s.p1, *fromP2));
        } else {
            EXPECT_FALSE(TwoSides::deliver(s.p1, *fromP2));
            EXPECT_FALSE(TwoSides::deliver(s.p2, *fromP1));
        }
        ASSERT_TRUE(s.p1.decided() && s.p2.decided());
        EXPECT_EQ(s.p1.verdict(), Striker::Player2);
        EXPECT_EQ(s.p2.verdict(), Striker::Player2);
    }
}

TEST(RoundExchange, ARemoteStrikeClosesTheLocalWindowAtItsReaction) {
    TwoSides s;
    // Player 2's report arrives before player 1's window even opens.
    ASSERT_FALSE(s.p1.remoteReport(net::Strike{5, 90 * ms}));
    s.p1.windowOpened(1'000 * ms);
    EXPECT_TRUE(s.p1.windowOpen());
    EXPECT_EQ(s.p1.windowDeadline(), 1'090 * ms);
    // Player 1 striking at the very same reaction ties and wins.
    const auto tie = s.p1.strike(1'090 * ms);
    ASSERT_TRUE(tie);
    EXPECT_EQ(s.p1.verdict(), Striker::Player1);

    // For player 2, a strike after player 1's reaction is too late to count:
    // the window is over, and the report is silence.
    RoundExchange p2{5, 400, 2};
    p2.windowOpened(0);
    ASSERT_FALSE(p2.remoteReport(net::Strike{5, 90 * ms}));
    EXPECT_FALSE(p2.strike(91 * ms));
    EXPECT_EQ(p2.windowOver(91 * ms).round, 5);
    EXPECT_EQ(p2.verdict(), Striker::Player1);
}

TEST(RoundExchange, NobodyStrikingEndsAtTheWindowAndDecidesNothing) {
    TwoSides s;
    s.p1.windowOpened(0);
    EXPECT_EQ(s.p1.windowDeadline(), 400 * ms + 999);
    EXPECT_TRUE(s.p1.strike(400 * ms + 999));  // the counter still reads 400
    RoundExchange late{5, 400, 1};
    late.windowOpened(0);
    EXPECT_FALSE(late.strike(401 * ms));
    late.windowOver(401 * ms);
    ASSERT_FALSE(late.remoteReport(net::Silent{5}));
    EXPECT_TRUE(late.decided());
    EXPECT_EQ(late.verdict(), Striker::Nobody);
}

TEST(RoundExchange, RefusesImpossibleReports) {
    RoundExchange r{5, 300, 1};
    r.windowOpened(0);
    EXPECT_TRUE(r.remoteReport(net::Strike{4, 100 * ms}));   // wrong round
    EXPECT_TRUE(r.remoteReport(net::Silent{6}));             // wrong round
    EXPECT_TRUE(r.remoteReport(net::Strike{5, 301 * ms}));   // outside the window
    EXPECT_FALSE(r.remoteReport(net::Strike{5, 300 * ms}));  // the last that counts
    EXPECT_TRUE(r.remoteReport(net::Strike{5, 100 * ms}));   // a second one
    EXPECT_TRUE(r.remoteReport(net::Silent{5}));
}

TEST(RoundExchange, ThePartnerIsGoneAfterFiveSecondsOfSilenceOnceTheWindowClosed) {
    RoundExchange r{1, 300, 2};
    r.windowOpened(0);
    EXPECT_FALSE(r.partnerDeadline());  // while open, silence is normal
    EXPECT_FALSE(r.partnerGone(60'000 * ms));
    r.windowOver(301 * ms);
    EXPECT_EQ(r.partnerDeadline(), 5'301 * ms);
    EXPECT_FALSE(r.partnerGone(5'300 * ms));
    EXPECT_TRUE(r.partnerGone(5'301 * ms));
    ASSERT_FALSE(r.remoteReport(net::Silent{1}));
    EXPECT_FALSE(r.partnerGone(60'000 * ms));  // once it reported, never
    EXPECT_FALSE(r.partnerDeadline());
}

}  // namespace
