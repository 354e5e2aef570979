// Ten thousand rounds of every kind of match with random key timing, and runs
// closed at random moments, each checked frame by frame. Seeded: a failure
// names its seed, and PETARI_SOAK_SEED=<n> replays a different series.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

#include "soak/SoakRun.h"

namespace {

using soak::FrameKind;

std::uint64_t baseSeed() {
    const char* text = std::getenv("PETARI_SOAK_SEED");
    return text && *text ? std::strtoull(text, nullptr, 10) : 20261213u;
}

soak::RunReport runOrFail(const soak::RunOptions& options, bool& failed) {
    try {
        return soak::SoakRun(options).run();
    } catch (const soak::SoakFault& fault) {
        ADD_FAILURE() << fault.what();
        failed = true;
        return {};
    }
}

TEST(Soak, TenThousandRoundsOfEveryKindOfMatchKeepTheGamesInvariants) {
    constexpr int kRuns = 4, kRoundsPerRun = 2500;
    soak::RunReport total;
    for (int run = 0; run < kRuns; ++run) {
        soak::RunOptions options;
        options.seed = baseSeed() + static_cast<std::uint64_t>(run);
        options.rounds = kRoundsPerRun;
        bool failed = false;
        const soak::RunReport r = runOrFail(options, failed);
        if (failed) return;
        EXPECT_EQ(r.rounds, kRoundsPerRun) << "seed " << options.seed;
        for (std::size_t m = 0; m < 4; ++m) total.roundsByMode[m] += r.roundsByMode[m];
        total.rounds += r.rounds;
        total.hits += r.hits;
        total.misses += r.misses;
        total.idle += r.idle;
        total.matches += r.matches;
        total.presents += r.presents;
        total.pumps += r.pumps;
        total.gameMs += r.gameMs;
        total.media.restarts += r.media.restarts;
        total.media.failures += r.media.failures;
        total.media.statusQueries += r.media.statusQueries;
        total.keys.taps += r.keys.taps;
        total.keys.holds += r.keys.holds;
        total.keys.bothHolds += r.keys.bothHolds;
        total.keys.repeats += r.keys.repeats;
    }

    std::cout << "soak: seeds from " << baseSeed() << ": " << total.rounds << " rounds (two players "
              << total.roundsByMode[0] << ", level 1 " << total.roundsByMode[1] << ", level 2 "
              << total.roundsByMode[2] << ", level 3 " << total.roundsByMode[3] << ") in " << total.matches
              << " matches; " << total.hits << " hits, "
              << total.misses << " misses, " << total.idle << " rounds without a strike; " << total.presents
              << " frames, " << total.pumps << " pumps, " << total.gameMs / 1000 << " s of game time; tune "
              << total.media.restarts << " restarts, " << total.media.failures << " failed commands; keys "
              << total.keys.taps << " taps, " << total.keys.holds << " holds, " << total.keys.bothHolds
              << " with both keys, " << total.keys.repeats << " auto-repeats\n";
    EXPECT_EQ(total.rounds, kRuns * kRoundsPerRun);
    // Every kind of match and every outcome was played, and the tune both
    // ran out and failed along the way.
    for (int rounds : total.roundsByMode) EXPECT_GE(rounds, total.rounds / 10);
    EXPECT_GT(total.hits, 100);
    EXPECT_GT(total.misses, 100);
    EXPECT_GT(total.idle, 100);
    EXPECT_GT(total.matches, 20);
    EXPECT_GT(total.media.restarts, 10);
    EXPECT_GT(total.media.failures, 10);
}

TEST(Soak, ACloseAtAnyMomentStopsTheTuneAndEndsTheGameInsideThePump) {
    constexpr int kRuns = 120;
    std::mt19937_64 pick(baseSeed());
    std::map<FrameKind, int> closedDuring;
    int rounds = 0;
    for (int run = 0; run < kRuns; ++run) {
        soak::RunOptions options;
        options.seed = baseSeed() + 1000 + static_cast<std::uint64_t>(run);
        // Half at a random frame (most frames are knock-back steps), half at
        // a random moment of game time (where banners and duels take longest).
        if (run % 2 == 0) {
            options.closeAtPresent = 1 + static_cast<std::int64_t>(pick() % 600);
        } else {
            options.closeAtTick = 1000 + static_cast<std::int64_t>(pick() % 60'000);
        }
        bool failed = false;
        const soak::RunReport r = runOrFail(options, failed);
        if (failed) return;
        ++closedDuring[r.closedDuring];
        rounds += r.rounds;
    }
    std::cout << "soak: seeds from " << baseSeed() + 1000 << ": " << kRuns << " runs closed at random (" << rounds
              << " rounds):";
    for (const auto& [kind, count] : closedDuring) std::cout << " " << soak::nameOf(kind) << " " << count << ",";
    std::cout << "\n";
    // The title menu is a small share of any match; closes there have tests of their own.
    for (FrameKind kind :
         {FrameKind::Duel, FrameKind::KnockBack, FrameKind::Miss, FrameKind::Tableau, FrameKind::Banner}) {
        EXPECT_GT(closedDuring[kind], 0) << "no run was closed during the " << soak::nameOf(kind);
    }
}

}  // namespace
