#include <gtest/gtest.h>

#include "gfx/GlyphMask.h"

namespace {

constexpr platform::Rgb Ground{20, 40, 60};
constexpr platform::Rgb White{255, 255, 255};

// 3 x 2: a solid pixel, an empty one, a half-covered one per row.
const gfx::GlyphMask kMask{3, 2, {255, 0, 128, 0, 255, 255}};

TEST(GlyphMask, PaintsOnlyWhereTheGlyphsCover) {
    platform::Image image(10, 10, Ground);
    gfx::paintMask(image, 4, 5, kMask, White);
    EXPECT_EQ(image.at(4, 5), White);
    EXPECT_EQ(image.at(5, 5), Ground);
    EXPECT_EQ(image.at(6, 5), (platform::Rgb{138, 148, 158}));  // halfway to white
    EXPECT_EQ(image.at(4, 6), Ground);
    EXPECT_EQ(image.at(3, 5), Ground);
    EXPECT_EQ(image.at(4, 4), Ground);
}

TEST(GlyphMask, IsClippedAtTheImagesEdges) {
    platform::Image image(4, 4, Ground);
    gfx::paintMask(image, -2, 3, kMask, White);  // only (2, 0) of the mask lands, at (0, 3)
    platform::Image expected(4, 4, Ground);
    expected.set(0, 3, {138, 148, 158});
    EXPECT_EQ(image, expected);
    gfx::paintMask(image, 4, 4, kMask, White);
    EXPECT_EQ(image, expected);
}

}  // namespace
