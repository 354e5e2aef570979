#pragma once
// The last presented frame, kept as a device-independent bitmap (BGR rows,
// top row first) so that presenting and repainting are one GDI call each.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/Image.h"

namespace platform {

class DibFrame {
public:
    // Takes a copy of the frame's top `rows` rows (all of them if it has fewer).
    void take(const Image& frame, int rows);
    bool empty() const { return bits_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws the frame with its top-left corner at (x, y) of the device
    // context, each pixel as a scale x scale block: SetDIBitsToDevice at
    // scale 1, otherwise a whole-number StretchDIBits that drops no pixel
    // and blends none.
    void paint(HDC dc, int scale, int x = 0, int y = 0) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bits_;
};

}  // namespace platform
