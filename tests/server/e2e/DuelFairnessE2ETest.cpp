// Fairness end to end: two whole games through the real duel server, one of
// them behind a proxy that delays everything both ways. The delayed player
// reacts 20-80 ms sooner in their own window, so their strike reaches the
// other machine after the other player's own, later, strike; they must win
// every round all the same, and both machines must agree on every round's
// lives and positions.

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "DelayProxy.h"
#include "LiveDuel.h"
#include "ServerProcess.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRounds = 20;
constexpr int kJitterMs = 30;

struct Case {
    int delayMs;
    int delayedPlayer;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.delayMs << " ms each way for player " << c.delayedPlayer;
}

class DuelFairness : public testing::TestWithParam<Case> {};

TEST_P(DuelFairness, TheFasterReactionWinsEveryRoundAndBothMachinesAgree) {
    const Case c = GetParam();
    e2e::ServerProcess server;
    e2e::DelayProxy proxy(server.port(), {c.delayMs, kJitterMs}, static_cast<std::uint32_t>(c.delayMs + 1));
    // The other player reacts in 120-219 ms, the delayed one 20-80 ms sooner.
    const auto slower = [](int round) { return 120 + round * 37 % 100; };
    const auto faster = [slower](int round) { return slower(round) - (20 + round * 13 % 61); };
    const std::string code = net::newRoomCode();
    const auto portOf = [&](int player) { return player == c.delayedPlayer ? proxy.port() : server.port(); };
    const auto reactionOf = [&](int player) {
        return player == c.delayedPlayer ? std::function<int(int)>(faster) : std::function<int(int)>(slower);
    };
    // The opener connects (and so is player 1) before the joiner.
    e2e::LiveSide opener(portOf(1), code, 1, reactionOf(1));
    e2e::LiveSide joiner(portOf(2), code, 2, reactionOf(2));
    opener.roundsWanted = joiner.roundsWanted = kRounds;
    e2e::playLive(opener, joiner, 90s);

    ASSERT_GE(opener.rounds.size(), static_cast<std::size_t>(kRounds));
    ASSERT_GE(joiner.rounds.size(), static_cast<std::size_t>(kRounds));
    int fasterWon = 0, mismatches = 0;
    for (std::size_t i = 0; i < kRounds; ++i) {
        SCOPED_TRACE(testing::Message() << "round " << i + 1);
        const e2e::LiveRound& a = opener.rounds[i];
        const e2e::LiveRound& b = joiner.rounds[i];
        EXPECT_EQ(a.striker, c.delayedPlayer);
        EXPECT_EQ(b.striker, c.delayedPlayer);
        const bool same = std::tie(a.life1, a.life2, a.x1, a.y1, a.x2, a.y2) ==
                          std::tie(b.life1, b.life2, b.x1, b.y1, b.x2, b.y2);
        EXPECT_TRUE(same) << "lives " << a.life1 << "/" << a.life2 << " against " << b.life1 << "/" << b.life2
                          << ", positions (" << a.x1 << "," << a.y1 << ") (" << a.x2 << "," << a.y2
                          << ") against (" << b.x1 << "," << b.y1 << ") (" << b.x2 << "," << b.y2 << ")";
        fasterWon += a.striker == c.delayedPlayer && b.striker == c.delayedPlayer;
        mismatches += !same;
    }
    // The premise: the delayed strike arrived after the other's own strike
    // (on the machine whose player was slower), once the delay exceeds the
    // gap between the reactions.
    if (c.delayMs > 80 + kJitterMs) {
        const e2e::LiveSide& slowerSide = c.delayedPlayer == 1 ? joiner : opener;
        int arrivedAfter = 0;
        std::size_t strikes = 0;
        for (const auto& line : slowerSide.stamped.received) {
            if (line.line.rfind("strike ", 0) != 0) continue;
            const std::size_t round = std::stoul(line.line.substr(7));
            if (round == 0 || round > kRounds) continue;
            ++strikes;
            const e2e::LiveRound& own = slowerSide.rounds[round - 1];
            arrivedAfter += own.pressedInTime && line.at > own.pressed;
        }
        EXPECT_EQ(strikes, static_cast<std::size_t>(kRounds));
        EXPECT_EQ(arrivedAfter, kRounds) << "the delayed strike came before the other's own in some rounds";
    }
    std::printf("delay %3d ms each way | jitter +-%d ms | delayed player %d | faster won %d of %d | %d mismatches\n",
                c.delayMs, kJitterMs, c.delayedPlayer, fasterWon, kRounds, mismatches);
}

// The delayed player is player 2 at 0 and 300 ms, player 1 at 100 ms, so
// both roles (and the tie rule's favourite) are covered.
INSTANTIATE_TEST_SUITE_P(Delays, DuelFairness, testing::Values(Case{0, 2}, Case{100, 1}, Case{300, 2}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::to_string(info.param.delayMs) + "ms";
                         });

}  // namespace
