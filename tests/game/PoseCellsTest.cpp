// Which cell of the character sheet each fighter is drawn from, in every pose
// and both facings, read off the frames of real rounds. The coordinates are
// the sheet's own layout, written out here by hand.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/GameHarness.h"

namespace {

using platform::KEY_P;
using platform::KEY_Q;
using test::Frame;
using test::GameHarness;
using test::Screen;
using Cells = std::vector<std::pair<int, int>>;  // sheet (x, y) of each cell drawn, in order

Cells sheetCells(const Frame& frame) {
    Cells out;
    for (const auto& d : frame.cells()) out.emplace_back(d.sx, d.sy);
    return out;
}

TEST(PoseCells, EveryPoseComesFromItsSheetCellInBothFacings) {
    struct Case {
        const char* name;
        int striker;
        GameHarness::Deal deal;
        Cells opening, judgement;
    };
    // Opening: player 1 standing, player 2 standing. Judgement: the striker
    // striking, then the other knocked (a hit) or standing (a miss).
    const Case cases[] = {
        {"player 1 hits from the left", 1, {150, 120, 200, 150}, {{0, 0}, {192, 192}}, {{0, 64}, {256, 192}}},
        {"player 1 hits from the right", 1, {200, 150, 150, 120}, {{192, 0}, {0, 192}}, {{192, 64}, {64, 192}}},
        {"player 1 hits from the same x", 1, {200, 150, 200, 170}, {{192, 0}, {0, 192}}, {{192, 64}, {64, 192}}},
        {"player 2 hits from the right", 2, {150, 120, 200, 150}, {{0, 0}, {192, 192}}, {{192, 256}, {64, 0}}},
        {"player 2 hits from the left", 2, {200, 150, 150, 120}, {{192, 0}, {0, 192}}, {{0, 256}, {256, 0}}},
        {"player 1 misses from the left", 1, {100, 100, 300, 200}, {{0, 0}, {192, 192}}, {{0, 64}, {192, 192}}},
        {"player 1 misses from the right", 1, {300, 200, 100, 100}, {{192, 0}, {0, 192}}, {{192, 64}, {0, 192}}},
        {"player 2 misses from the right", 2, {100, 100, 300, 200}, {{0, 0}, {192, 192}}, {{192, 256}, {0, 0}}},
        {"player 2 misses from the left", 2, {300, 200, 100, 100}, {{192, 0}, {0, 192}}, {{0, 256}, {192, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        const auto start = h.chooseRow(0);
        h.queueDeal(c.deal);
        const auto key = c.striker == 1 ? KEY_Q : KEY_P;
        h.platform.keyDown(start, key);
        h.platform.keyUp(start + 1, key);
        h.onFrame = [&h](const Frame& f) {
            if (f.screen() == Screen::Tableau) h.platform.close(f.tick);
        };
        h.runUntilExit();

        // The menu cursor is player 1's striking figure from the authored half.
        ASSERT_GE(h.frames.size(), 1u);
        EXPECT_EQ(sheetCells(h.frames[0]), (Cells{{0, 64}}));

        const int duel = h.findFrame(Screen::Duel);
        ASSERT_GE(duel, 0);
        EXPECT_EQ(sheetCells(h.frames[duel]), c.opening);
        int judgementFrames = 0;
        for (int i = duel + 1; h.frames.at(i).screen() == Screen::Judgement; ++i, ++judgementFrames) {
            EXPECT_EQ(sheetCells(h.frames[i]), c.judgement) << "judgement frame " << judgementFrames + 1;
        }
        EXPECT_GT(judgementFrames, 0);
        // The tableau takes both end-of-round cells from the authored half, whatever the facing.
        EXPECT_EQ(sheetCells(h.frames.back()), (Cells{{128, 0}, {128, 192}}));
    }
}

}  // namespace
