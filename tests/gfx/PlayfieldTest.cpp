/*
 * Checks how the playfield draws: a sheet cell is OR-ed onto the field pixel by pixel, cells are
 * clipped at the 400 x 300 edges, life bars are yellow runs on rows 280 to 299 measured from each
 * player's own edge, and clear brings back the background and the pen. The fixture owns a painter
 * that marks one pixel at the pen, so printing can be seen without a font.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfx/LifeBars.h"
#include "gfx/Playfield.h"

namespace {

constexpr platform::Rgb FieldGreen{33, 49, 24};
constexpr platform::Rgb Ochre{216, 175, 89};
constexpr platform::Rgb Yellow{255, 255, 0};

// Cell (64, 128) of this sheet has every pixel distinct and none black;
// every other pixel is black.
platform::Rgb cellPixel(int u, int v) {
    // With u and v in 0..63, 4 * u is at most 252 and fits a byte; every (u, v) gives a different
    // colour, and blue 1 keeps each one from being black.
    return {static_cast<std::uint8_t>(4 * u), static_cast<std::uint8_t>(4 * v), 1};
}

// Fills only the 64 x 64 cell at (64, 128) of a 192 x 384 authored half, so any pixel taken from
// outside that cell comes out black.
gfx::Sheet distinctCellSheet() {
    platform::Image half(192, 384);
    for (int v = 0; v < 64; ++v) {
        for (int u = 0; u < 64; ++u) half.set(64 + u, 128 + v, cellPixel(u, v));
    }
    return gfx::Sheet(half);
}

// Paints one pixel at the pen, so printing leaves a trace.
struct DotPainter final : gfx::TextPainter {
    void paint(platform::Image& target, int x, int y, std::string_view, platform::Rgb colour) override {
        if (target.contains(x, y)) target.set(x, y, colour);
    }
};

struct PlayfieldTest : ::testing::Test {
    DotPainter text;
    // text is declared before PIC, so it is built first and the playfield's reference to it is
    // valid.
    gfx::Playfield PIC{platform::Image(400, 300, FieldGreen), text};
};

TEST_F(PlayfieldTest, ACellIsOredChannelByChannelAndBlackLeavesTheFieldAlone) {
    platform::Image half(192, 384);
    half.set(5, 6, Ochre);
    const gfx::Sheet CHRr(half);
    PIC.drawCell(CHRr, 100, 50, 0, 0);
    // Sheet pixel (5, 6) lands at (105, 56); {216, 175, 89} OR {33, 49, 24} gives {249, 191, 89}.
    EXPECT_EQ(PIC.image().at(105, 56), (platform::Rgb{249, 191, 89}));
    // The sheet is black here, and OR with black leaves the field's green.
    EXPECT_EQ(PIC.image().at(104, 56), FieldGreen);
    EXPECT_EQ(PIC.image().at(100, 50), FieldGreen);
}

TEST_F(PlayfieldTest, ACellIsClippedAtThePlayfieldsEdges) {
    const gfx::Sheet CHRr = distinctCellSheet();
    struct Case {
        int x, y;
    };
    // In turn: cut at the top left, one column and one row off the bottom right, wholly inside,
    // just past each of the left, right and bottom edges, and only the corner pixel (63, 63)
    // landing at (0, 0).
    const Case cases[] = {{-2, -2}, {337, 237}, {10, 20}, {-64, 0}, {400, 100}, {0, 300}, {-63, -63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cell at " << c.x << "," << c.y);
        PIC.clear();
        PIC.drawCell(CHRr, c.x, c.y, 64, 128);
        // Every field pixel is checked, so a write outside the clipped cell fails as well as a
        // missing one.
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                const int u = x - c.x, v = y - c.y;
                platform::Rgb expected = FieldGreen;
                if (u >= 0 && u < 64 && v >= 0 && v < 64) {
                    const platform::Rgb s = cellPixel(u, v);
                    expected = {static_cast<std::uint8_t>(FieldGreen.r | s.r),
                                static_cast<std::uint8_t>(FieldGreen.g | s.g),
                                static_cast<std::uint8_t>(FieldGreen.b | s.b)};
                }
                // ASSERT stops at the first wrong pixel instead of reporting thousands.
                ASSERT_EQ(PIC.image().at(x, y), expected) << x << "," << y;
            }
        }
    }
}

// The columns of row 290 that are yellow, as [first, last] runs.
std::vector<std::pair<int, int>> yellowRuns(const platform::Image& image, int row) {
    // A yellow column extends the last run only if it is next to that run's end; otherwise it
    // starts a new run.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (!(image.at(x, row) == Yellow)) continue;
        if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
        else runs.push_back({x, x});
    }
    return runs;
}

TEST_F(PlayfieldTest, LifeBarsAre1Point2PixelsPerPointFromTheirOwnEdges) {
    struct Case {
        int life1, life2;
        std::vector<std::pair<int, int>> runs;
    };
    // At 1.2 pixels a point, 100 gives 120 columns (0 to 119, and 280 to 399 from the right), 5
    // gives 6, 50 gives 60 and 85 gives 102, which starts at 400 - 102 = 298.
    const Case cases[] = {
        {100, 100, {{0, 119}, {280, 399}}},
        {5, 5, {{0, 5}, {394, 399}}},
        {50, 85, {{0, 59}, {298, 399}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lives " << c.life1 << " and " << c.life2);
        PIC.clear();
        gfx::drawLifeBars(PIC, c.life1, c.life2);
        EXPECT_EQ(yellowRuns(PIC.image(), 290), c.runs);
        // 20 rows high: 280 to 299, nothing above.
        EXPECT_EQ(PIC.image().at(0, 280), Yellow);
        EXPECT_EQ(PIC.image().at(0, 299), Yellow);
        EXPECT_EQ(PIC.image().at(0, 279), FieldGreen);
        EXPECT_EQ(PIC.image().at(399, 279), FieldGreen);
    }
}

TEST_F(PlayfieldTest, ClearRemovesEverythingAndPutsThePenAtTheOrigin) {
    platform::Image field(400, 300, FieldGreen);
    field.set(7, 7, {1, 2, 3});  // the background is a picture, not a colour
    gfx::Playfield PIC(field, text);
    const gfx::Sheet CHRr = distinctCellSheet();
    gfx::drawLifeBars(PIC, 100, 100);
    PIC.drawCell(CHRr, 0, 0, 64, 128);
    PIC.setPen(150, 120);
    PIC.print("1P Win");
    // The dot painter marks the pen's spot, which shows the print reached the field before clear.
    ASSERT_EQ(PIC.image().at(150, 120), gfx::Playfield::TextColour);

    PIC.clear();
    // The restored field keeps the odd pixel at (7, 7), so clear puts back the picture it was
    // given rather than one colour.
    EXPECT_EQ(PIC.image(), field);
    EXPECT_EQ(PIC.penX(), 0);
    EXPECT_EQ(PIC.penY(), 0);
}

}  // namespace
