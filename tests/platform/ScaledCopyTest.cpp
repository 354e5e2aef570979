// Whole-pixel scaling of a frame into 32-bit pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ScaledCopy.h"

namespace {

using platform::Image;
using platform::PixelLayout;

// Every pixel its own colour, so a shifted or mixed-up copy shows.
Image distinctFrame(int w, int h) {
    Image frame(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            frame.set(x, y, {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 13),
                             static_cast<std::uint8_t>(255 - x)});
        }
    }
    return frame;
}

std::uint32_t packed(platform::Rgb c, PixelLayout l) {
    return std::uint32_t{c.r} << l.rShift | std::uint32_t{c.g} << l.gShift | std::uint32_t{c.b} << l.bShift |
           l.alwaysSet;
}

TEST(ScaledCopy, EveryPixelBecomesOneKByKBlockAndNothingPastTheCopyIsTouched) {
    const Image frame = distinctFrame(9, 7);
    // The two layouts X servers use have a copy of their own for k up to 3;
    // any other layout or scale takes the general one.
    const PixelLayout layouts[] = {{16, 8, 0, 0}, {0, 8, 16, 0xFF000000u}, {8, 16, 24, 0}};
    struct Case {
        const char* name;
        int cols, rows;
    };
    const Case cases[] = {
        {"a cut, like the window's 297 of 300 rows", 8, 5},
        // The frame's very last pixel ends its memory, so it must be read
        // byte by byte (the sanitizer build sees a wider read).
        {"the whole frame", 9, 7},
    };
    for (const PixelLayout layout : layouts) {
        for (const Case& c : cases) {
            for (int k = 1; k <= 5; ++k) {
                SCOPED_TRACE(testing::Message() << c.name << ", k " << k << ", red at " << layout.rShift);
                const int pitchPixels = c.cols * k + 3;  // rows padded, as surfaces may be
                const std::uint32_t sentinel = 0x12345678;
                std::vector<std::uint32_t> dst(static_cast<std::size_t>(pitchPixels) * (c.rows * k + 1), sentinel);
                platform::copyScaled(frame, c.cols, c.rows, k, layout, reinterpret_cast<std::uint8_t*>(dst.data()),
                                     pitchPixels * 4u);
                for (int y = 0; y < c.rows * k + 1; ++y) {
                    for (int x = 0; x < pitchPixels; ++x) {
                        const std::uint32_t got = dst[static_cast<std::size_t>(y) * pitchPixels + x];
                        const bool inside = x < c.cols * k && y < c.rows * k;
                        const std::uint32_t want = inside ? packed(frame.at(x / k, y / k), layout) : sentinel;
                        ASSERT_EQ(got, want) << "at " << x << "," << y;
                    }
                }
            }
        }
    }
}

}  // namespace
