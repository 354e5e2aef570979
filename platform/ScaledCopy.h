#pragma once
// Copies a frame into a 32-bit pixel buffer, each frame pixel becoming a
// k x k block of one colour: whole-pixel scaling with no smoothing, so a
// frame shown on a 2x desktop looks exactly like the 1x one, only larger.

#include <cstddef>
#include <cstdint>

#include "platform/Image.h"

namespace platform {

// Where each 8-bit channel sits in a 32-bit pixel, and the bits set in every
// pixel (an alpha channel, held opaque).
struct PixelLayout {
    int rShift = 16, gShift = 8, bShift = 0;
    std::uint32_t alwaysSet = 0;
};

// Writes the top-left cols x rows pixels of frame, scaled by k, to dst:
// (cols * k) x (rows * k) pixels, dstPitch bytes from one row to the next.
// cols and rows must lie within the frame; dst, 4-byte aligned, must hold
// the result.
void copyScaled(const Image& frame, int cols, int rows, int k, PixelLayout layout,
                std::uint8_t* dst, std::size_t dstPitch);

}  // namespace platform
