/*
 * Checks a sheet made from a 192 x 384 authored half: its image is 384 wide with a black right
 * half, and buildMirroredHalf fills that half with each 64 x 64 cell flipped left to right, 192
 * pixels to the right, leaving the authored half as it was.
 */
#include <gtest/gtest.h>

#include "gfx/Sheet.h"

namespace {

// Every authored pixel different and none black, so a pixel that lands in
// the wrong place, or is missed, shows.
platform::Rgb authoredPixel(int x, int y) {
    // x fits red; y below 384 splits into its low byte and a blue of 1 or 2, so every pixel
    // differs and none is black.
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y & 0xFF),
            static_cast<std::uint8_t>(1 + (y >> 8))};
}

platform::Image distinctAuthoredHalf() {
    platform::Image half(192, 384);
    for (int y = 0; y < 384; ++y) {
        for (int x = 0; x < 192; ++x) half.set(x, y, authoredPixel(x, y));
    }
    return half;
}

TEST(Sheet, LoadsTheAuthoredHalfWithABlackRightHalf) {
    const gfx::Sheet CHRr(distinctAuthoredHalf());
    for (int y = 0; y < 384; ++y) {
        for (int x = 0; x < 384; ++x) {
            const platform::Rgb expected = x < 192 ? authoredPixel(x, y) : platform::Rgb{};
            ASSERT_EQ(CHRr.image().at(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Sheet, EachOfTheEighteenCellsIsMirroredIntoTheCell192PixelsRight) {
    gfx::Sheet CHRr(distinctAuthoredHalf());
    CHRr.buildMirroredHalf();
    // Three columns by six rows of 64-pixel cells: the eighteen cells.
    for (int cx = 0; cx < 192; cx += 64) {
        for (int cy = 0; cy < 384; cy += 64) {
            for (int v = 0; v < 64; ++v) {
                for (int u = 0; u < 64; ++u) {
                    // Column u of a cell lands at column 63 - u of its mirror: for the cell at x
                    // 64, u 0 goes to 64 + 192 + 63 = 319.
                    ASSERT_EQ(CHRr.image().at(cx + 192 + 63 - u, cy + v), authoredPixel(cx + u, cy + v))
                        << "cell " << cx << "," << cy << " pixel " << u << "," << v;
                    ASSERT_EQ(CHRr.image().at(cx + u, cy + v), authoredPixel(cx + u, cy + v));
                }
            }
        }
    }
}

}  // namespace
