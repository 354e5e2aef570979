/*
 * Paints a coverage mask onto an RGB image at a given corner. The mask is first clipped to the
 * image, then each pixel it covers is blended toward the colour, channel by channel, by its
 * coverage.
 */
#include "gfx/GlyphMask.h"

#include <algorithm>

namespace gfx {

namespace {
// This is a rounded linear mix: coverage 255 gives over and 0 gives under. For example, under 0,
// over 255 and coverage 128 give (32640 + 127) / 255 = 128.
std::uint8_t blend(std::uint8_t under, std::uint8_t over, unsigned coverage) {
    return static_cast<std::uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
}
}  // namespace

void paintMask(platform::Image& target, int x, int y, const GlyphMask& mask, platform::Rgb colour) {
    // The clip works in mask coordinates. With x = -5, u0 = 5 skips the five columns left of the
    // image, and u1 stops at the image's right edge.
    const int u0 = std::max(0, -x), u1 = std::min(mask.width, target.width() - x);
    const int v0 = std::max(0, -y), v1 = std::min(mask.height, target.height() - y);
    for (int v = v0; v < v1; ++v) {
        // Pixels are 3 bytes each, so the row pointer starts at the first visible column.
        std::uint8_t* to = target.row(y + v) + static_cast<std::size_t>(x + u0) * 3;
        for (int u = u0; u < u1; ++u, to += 3) {
            const unsigned a = mask.at(u, v);
            if (a == 0) continue;
            to[0] = blend(to[0], colour.r, a);
            to[1] = blend(to[1], colour.g, a);
            to[2] = blend(to[2], colour.b, a);
        }
    }
}

}  // namespace gfx
