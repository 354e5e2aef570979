#pragma once
// A rendered line of text as coverage only (0 = untouched, 255 = solid), so
// the same line can be painted in any colour onto any image.

#include <cstdint>
#include <vector>

#include "platform/Image.h"

namespace gfx {

struct GlyphMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width * height, row by row

    std::uint8_t at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
};

// Blends the colour into the target by the mask's coverage, with the mask's
// top-left at (x, y); pixels of zero coverage and those outside the target
// are left alone.
void paintMask(platform::Image& target, int x, int y, const GlyphMask& mask, platform::Rgb colour);

}  // namespace gfx
