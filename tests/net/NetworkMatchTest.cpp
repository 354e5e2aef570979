#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <tuple>

#include "TwinDuel.h"

namespace {

using test::Frame;
using test::Screen;

constexpr const char* kCode = "7K3M9QXR2T4V";
constexpr int kRounds = 20;

// What both machines must agree on after a round.
struct Outcome {
    int life1, life2, x1, y1, x2, y2;
    bool operator==(const Outcome&) const = default;
};

// One machine of the match: a whole game on its own thread, its player
// striking after the reaction the test gives for each round, pressing P on
// the waiting screen after a match, and recording each round's striker and
// outcome.
struct Side {
    Side(test::TwinRoom& room, int index, std::function<int(int round)> reactionMs)
        : link(room, index), harness(1000, &link, kCode), index(index), reactionMs(std::move(reactionMs)) {
        link.attach(harness.platform);
        auto& platform = harness.platform;
        platform.clockGate = [this, &room, index](std::int64_t to, bool interruptible) {
            return room.advance(index, harness.platform.now(), to, interruptible);
        };
        room.fromServer(index, 1000, index == 0 ? "server paired 1" : "server paired 2");
        harness.onFrame = [this](const Frame& f) { seen(f); };
    }

    // The player's key goes down at its time unless the round was decided
    // first (a slower player's press must not fall into the next round).
    void pressIfDue() {
        auto& platform = harness.platform;
        if (!pressAt || platform.now() < *pressAt) return;
        const std::int16_t key = index == 0 ? platform::KEY_Q : platform::KEY_P;
        platform.keyDown(platform.now(), key);
        platform.keyUp(platform.now() + 5, key);
        pressAt.reset();
    }

    void seen(const Frame& f) {
        auto& platform = harness.platform;
        if (f.hasText("YOU")) {  // a round's standing frame
            pressAt = f.tick + reactionMs(static_cast<int>(strikers.size()) + 1);
            awaitingJudgement = true;
            return;
        }
        const Screen screen = f.screen();
        if (awaitingJudgement) {
            strikers.push_back(f.state.act1 == 1 ? 1 : f.state.act2 == 1 ? 2 : 0);
            awaitingJudgement = false;
            pressAt.reset();  // too late for this round, and not meant for the next
        }
        if (screen == Screen::Tableau || screen == Screen::Banner) {
            outcomes.push_back({f.state.life1, f.state.life2, f.state.x1, f.state.y1, f.state.x2, f.state.y2});
            if (screen == Screen::Banner) ++banners;
            // At least kRounds rounds, and across a match's end to the next.
            if (outcomes.size() >= kRounds && banners >= 1) done = true;
        }
        if (f.hasText("P: another match")) {
            platform.keyDown(f.tick + 5, platform::KEY_P);
            platform.keyUp(f.tick + 150, platform::KEY_P);  // held across the screen's look at it
        }
    }

    test::TwinLink link;
    test::GameHarness harness;
    int index;
    std::function<int(int)> reactionMs;
    bool awaitingJudgement = false;
    std::optional<std::int64_t> pressAt;
    std::vector<int> strikers;  // per round: 1, 2 or 0 for nobody
    std::vector<Outcome> outcomes;
    int banners = 0;
    std::atomic<bool> done{false};
};

// Runs both games until both have played kRounds rounds (or a long while of
// their time has passed), then closes both windows.
void play(Side& a, Side& b, test::TwinRoom& room) {
    for (Side* side : {&a, &b}) {
        Side* other = side == &a ? &b : &a;
        auto& platform = side->harness.platform;
        platform.onPump = [side, other, &platform] {
            side->link.deliver();
            side->pressIfDue();
            static thread_local bool closing = false;
            if (!closing && ((side->done && other->done) || platform.now() > 400'000)) {
                closing = true;
                platform.close(platform.now());
            }
        };
    }
    auto run = [&room](Side& side) {
        side.harness.runUntilExit();
        room.finish(side.index);
    };
    std::thread first(run, std::ref(a));
    std::thread second(run, std::ref(b));
    first.join();
    second.join();
}

TEST(NetworkMatch, TheFasterReactionWinsEveryRoundWhateverTheDelayAndBothSidesAgree) {
    struct Case {
        int delayMs;
        int delayedSide;  // 0: the opener, player 1
    };
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{100, 0}, Case{100, 1}, Case{300, 0}, Case{300, 1}}) {
        SCOPED_TRACE(testing::Message() << c.delayMs << " ms each way for player " << c.delayedSide + 1);
        const test::TwinRoom::Leg delayed{c.delayMs, 30}, direct{0, 0};
        test::TwinRoom room(c.delayedSide == 0 ? delayed : direct, c.delayedSide == 0 ? direct : delayed,
                            static_cast<std::uint32_t>(c.delayMs + c.delayedSide));
        // The other player reacts in 120-219 ms, the delayed one 20-80 ms sooner.
        const auto slower = [](int round) { return 120 + round * 37 % 100; };
        const auto faster = [slower](int round) { return slower(round) - (20 + round * 13 % 61); };
        Side opener(room, 0, c.delayedSide == 0 ? std::function<int(int)>(faster) : slower);
        Side joiner(room, 1, c.delayedSide == 1 ? std::function<int(int)>(faster) : slower);
        play(opener, joiner, room);

        ASSERT_GE(opener.outcomes.size(), static_cast<std::size_t>(kRounds));
        ASSERT_GE(joiner.outcomes.size(), static_cast<std::size_t>(kRounds));
        const std::size_t rounds = std::min(opener.outcomes.size(), joiner.outcomes.size());
        for (std::size_t round = 0; round < rounds; ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round + 1);
            EXPECT_EQ(opener.strikers[round], c.delayedSide + 1);
            EXPECT_EQ(joiner.strikers[round], c.delayedSide + 1);
            EXPECT_EQ(opener.outcomes[round], joiner.outcomes[round]);
        }
        int fasterWon = 0, mismatches = 0;
        for (std::size_t round = 0; round < rounds; ++round) {
            fasterWon += opener.strikers[round] == c.delayedSide + 1 && joiner.strikers[round] == c.delayedSide + 1;
            mismatches += !(opener.outcomes[round] == joiner.outcomes[round]);
        }
        std::printf("player %d delayed %d ms each way +-30 ms: the faster won %d of %zu rounds, %d mismatches\n",
                    c.delayedSide + 1, c.delayMs, fasterWon, rounds, mismatches);
        if (testing::Test::HasFailure()) {
            for (int side : {0, 1}) {
                std::string all;
                for (const auto& line : room.sentBy(side)) all += line + " | ";
                ADD_FAILURE() << "side " << side << " sent: " << all;
            }
        }
        EXPECT_GE(opener.banners, 1);  // a whole match and more were played
        EXPECT_EQ(opener.banners, joiner.banners);
    }
}

}  // namespace
