// The judgement of a round: hit or miss, the knock-back and its pacing, the
// damage, and the victory banners that end a match.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/GameHarness.h"

namespace {

using gfx::Playfield;
using gfx::SheetCell;
using platform::KEY_P;
using platform::KEY_Q;
using test::Frame;
using test::GameHarness;
using test::Screen;

// Reduces a drawn item to its sheet cell so it can be compared with the pose helpers.
SheetCell sheetCell(const Playfield::Drawn& d) { return {d.sx, d.sy}; }

// A two-player match in which the given player strikes the first round's
// window at once; the game is closed when the round's tableau shows.
void strikeFirstRound(GameHarness& h, int striker, GameHarness::Deal deal) {
    const auto start = h.chooseRow(0);
    h.queueDeal(deal);
    // A tap: the key goes down at the window's start and up one millisecond later.
    h.platform.keyDown(start, striker == 1 ? KEY_Q : KEY_P);
    h.platform.keyUp(start + 1, striker == 1 ? KEY_Q : KEY_P);
    h.onFrame = [&h](const Frame& f) {
        if (f.screen() == Screen::Tableau) h.platform.close(f.tick);
    };
    h.runUntilExit();
}

// The frames between the duel window and the tableau.
std::vector<Frame> judgementFrames(const GameHarness& h) {
    std::vector<Frame> out;
    // Stops at the first frame that is not a judgement frame. It needs a Duel frame with a frame
    // after it, or at() throws.
    for (int i = h.findFrame(Screen::Duel) + 1; h.frames.at(i).screen() == Screen::Judgement; ++i) {
        out.push_back(h.frames.at(i));
    }
    return out;
}

const Frame& tableau(const GameHarness& h) { return h.frames.at(h.findFrame(Screen::Tableau)); }

// A strike hits only while |dx| < 70 and |dy| < 60; 70 and 60 miss, on either side and for either
// striker.
TEST(Judgement, HitsOnlyWithinSeventyBySixty) {
    struct Case {
        int dx, dy;
        bool hit;
    };
    const Case cases[] = {{69, 0, true}, {70, 0, false}, {0, 59, true}, {0, 60, false},
                          {-69, -59, true}, {-70, 0, false}, {0, -60, false}};
    for (const int striker : {1, 2}) {
        for (const Case c : cases) {
            SCOPED_TRACE(testing::Message() << "player " << striker << " strikes at dx " << c.dx << " dy " << c.dy);
            GameHarness h;
            strikeFirstRound(h, striker, {200, 150, 200 + c.dx, 150 + c.dy});

            const auto& after = tableau(h).state;
            const int struckLife = striker == 1 ? after.life2 : after.life1;
            const int strikerLife = striker == 1 ? after.life1 : after.life2;
            // A hit costs the struck player 15 life; a miss costs the striker 5.
            EXPECT_EQ(struckLife, c.hit ? 85 : 100);
            EXPECT_EQ(strikerLife, c.hit ? 100 : 95);
            // The strike sound plays once, hit or miss.
            EXPECT_EQ(std::count(h.effects.played.begin(), h.effects.played.end(), test::besideGame("don.WAV")), 1);
        }
    }
}

TEST(Judgement, KnockBackWalksToTheEdgeOneFramePerFivePixelsFromOneBase) {
    struct Case {
        const char* name;
        int striker;
        int x1, x2;
        int frames, firstX, lastX, leftAt;
    };
    // Each frame draws the struck player 5 px further out, through every position up to the last
    // within 0..400; the stored x is one step beyond. From 365 that is 365..400 (8 frames) and
    // then 405. From 369 it is 369..399 (7 frames) and then 404. From 30 leftwards it is 30..0 (7
    // frames) and then -5. Side by side, player 2 flies left and player 1 flies right, 41 frames
    // each.
    const Case cases[] = {
        {"player 2 from 365 to the right", 1, 300, 365, 8, 365, 400, 405},
        {"player 2 from 369 to the right", 1, 300, 369, 7, 369, 399, 404},
        {"player 1 from 30 to the left", 2, 30, 90, 7, 30, 0, -5},
        {"player 1 from 369 to the right", 2, 369, 300, 7, 369, 399, 404},
        {"side by side: player 2 flies left", 1, 200, 200, 41, 200, 0, -5},
        {"side by side: player 1 flies right", 2, 200, 200, 41, 200, 400, 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        strikeFirstRound(h, c.striker, {c.x1, 150, c.x2, 160});

        // The pose argument is 0 when x1 < x2 and 192 otherwise, so players side by side take 192.
        const int face = c.x1 < c.x2 ? 0 : 192;
        const SheetCell striking = c.striker == 1 ? gfx::pose::striking1(face) : gfx::pose::striking2(face);
        const SheetCell knocked = c.striker == 1 ? gfx::pose::knocked2(face) : gfx::pose::knocked1(face);
        const int strikerX = c.striker == 1 ? c.x1 : c.x2;
        const int strikerY = c.striker == 1 ? 150 : 160;
        const int struckY = c.striker == 1 ? 160 : 150;
        const int step = c.lastX > c.firstX ? 5 : -5;

        const auto walk = judgementFrames(h);
        ASSERT_EQ(static_cast<int>(walk.size()), c.frames);
        const std::int64_t base = walk.front().tick;
        for (int k = 1; k <= c.frames; ++k) {
            SCOPED_TRACE(testing::Message() << "frame " << k);
            const Frame& f = walk[k - 1];
            const auto cells = f.cells();
            ASSERT_EQ(cells.size(), 2u);
            EXPECT_EQ(sheetCell(cells[0]), striking);
            // Every cell is drawn at the player's position less 32 on both axes.
            EXPECT_EQ(cells[0].x, strikerX - 32);
            EXPECT_EQ(cells[0].y, strikerY - 32);
            EXPECT_EQ(sheetCell(cells[1]), knocked);
            EXPECT_EQ(cells[1].x, c.firstX + step * (k - 1) - 32);
            EXPECT_EQ(cells[1].y, struckY - 32);
            // Frame k is held until the counter passes base + k: on this
            // clock frame k + 1 shows at base + k + 1.
            if (k > 1) {
                EXPECT_EQ(f.tick, base + k);
            }
            // The bars still show the lives from before the hit.
            EXPECT_EQ(f.state.life1, 100);
            EXPECT_EQ(f.state.life2, 100);
        }
        // The last drawn position is the last one inside the field, not the stored one.
        EXPECT_EQ(walk.back().cells()[1].x, c.lastX - 32);

        const Frame& after = tableau(h);
        // The tableau shows one tick after the last frame's hold ends: base + frames + 1.
        EXPECT_EQ(after.tick, base + c.frames + 1);
        // The stored x is one step past the last drawn position.
        EXPECT_EQ(c.striker == 1 ? after.state.x2 : after.state.x1, c.leftAt);
        // The 15 damage is charged only once the walk is over.
        EXPECT_EQ(c.striker == 1 ? after.state.life2 : after.state.life1, 85);
    }
}

TEST(Judgement, AMissIsDrawnOverTheBarsAndHeldTwoHundredMilliseconds) {
    for (const int striker : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "player " << striker << " misses");
        GameHarness h;
        strikeFirstRound(h, striker, {100, 100, 250, 120});

        const auto judged = judgementFrames(h);
        ASSERT_EQ(judged.size(), 1u);
        const Frame& miss = judged.front();
        // Four items: the two bar boxes first, then the two players' cells.
        ASSERT_EQ(miss.drawn.size(), 4u);
        EXPECT_EQ(miss.drawn[0].kind, Playfield::Drawn::Kind::Box);
        EXPECT_EQ(miss.drawn[1].kind, Playfield::Drawn::Kind::Box);
        const auto cells = miss.cells();
        ASSERT_EQ(cells.size(), 2u);
        if (striker == 1) {
            EXPECT_EQ(sheetCell(cells[0]), gfx::pose::striking1(0));
            EXPECT_EQ(cells[0].x, 100 - 32);
            EXPECT_EQ(sheetCell(cells[1]), gfx::pose::standing2(0));
            EXPECT_EQ(cells[1].x, 250 - 32);
        } else {
            EXPECT_EQ(sheetCell(cells[0]), gfx::pose::striking2(0));
            EXPECT_EQ(cells[0].x, 250 - 32);
            EXPECT_EQ(sheetCell(cells[1]), gfx::pose::standing1(0));
            EXPECT_EQ(cells[1].x, 100 - 32);
        }
        const Frame& after = tableau(h);
        // The miss is held 200 ms; the tableau shows at the first tick past that, miss + 201.
        EXPECT_EQ(after.tick, miss.tick + 201);
        EXPECT_EQ(after.state.life1, striker == 1 ? 95 : 100);
        EXPECT_EQ(after.state.life2, striker == 1 ? 100 : 95);
        // A miss moves nobody.
        EXPECT_EQ(after.state.x1, 100);
        EXPECT_EQ(after.state.x2, 250);
    }
}

// A two-player match in which player 1 strikes every window at once from
// the given deal, repeated; the game is closed when the title returns.
void playMatch(GameHarness& h, GameHarness::Deal deal, int rounds) {
    h.chooseRow(0);
    for (int i = 0; i < rounds; ++i) h.queueDeal(deal);
    h.onFrame = [&h](const Frame& f) {
        // Q goes down as each window opens, so player 1 strikes in every round.
        if (f.screen() == Screen::Duel) h.platform.keyDown(f.tick, KEY_Q);
        // A title counts only once a banner has been shown, which is the title after the match.
        if (f.screen() == Screen::Title && h.findFrame(Screen::Banner) >= 0) h.platform.close(f.tick);
    };
    h.runUntilExit();
}

TEST(Victory, AStrikerWithFiveLifeWhoMissesLosesTheMatch) {
    GameHarness h;
    // Each miss costs 5, so twenty misses take player 1 from 100 to 0. The first 19 rounds end in
    // a tableau, and the twentieth goes straight to the banner.
    playMatch(h, {100, 100, 300, 100}, 20);

    const int banner = h.findFrame(Screen::Banner);
    ASSERT_GE(banner, 1);
    const Frame& lastMiss = h.frames.at(banner - 1);
    EXPECT_EQ(lastMiss.screen(), Screen::Judgement);
    EXPECT_EQ(lastMiss.state.life1, 5);
    const Frame& shown = h.frames.at(banner);
    // The last judgement frame still shows 5; only the banner's state holds the 0.
    EXPECT_EQ(shown.state.life1, 0);
    EXPECT_EQ(shown.state.life2, 100);
    EXPECT_EQ(shown.textAt(180, 150), "2P Win");
    EXPECT_EQ(std::count_if(h.frames.begin(), h.frames.end(),
                            [](const Frame& f) { return f.screen() == Screen::Tableau; }),
              19);
}

TEST(Victory, TheLastHitGoesStraightToTheBannerWhichHoldsTwoSecondsOnItsOwnBase) {
    GameHarness h;
    // Seven deals 50 px apart, all within the hit range, so each round is a hit worth 15.
    playMatch(h, {100, 100, 150, 100}, 7);

    const int banner = h.findFrame(Screen::Banner);
    ASSERT_GE(banner, 1);
    // 100 - 7 x 15: the seventh hit leaves -5, never drawn on the bars.
    const Frame& lastHit = h.frames.at(banner - 1);
    EXPECT_EQ(lastHit.screen(), Screen::Judgement);
    EXPECT_EQ(lastHit.state.life2, 10);
    const Frame& shown = h.frames.at(banner);
    EXPECT_EQ(shown.state.life2, -5);
    ASSERT_EQ(shown.drawn.size(), 1u);  // the field and the text alone
    EXPECT_EQ(shown.textAt(180, 150), "1P Win");
    // The banner sets its own base: held until 2000 ms after it was shown,
    // however late the knock-back ran.
    const Frame& title = h.frames.at(banner + 1);
    EXPECT_EQ(title.screen(), Screen::Title);
    // 2001 is the first tick past the 2000 ms hold.
    EXPECT_EQ(title.tick, shown.tick + 2001);
}

}  // namespace
