/*
 * Copies a frame into a 24-bit BGR buffer with padded rows and paints that buffer to a device
 * context, directly at scale one or stretched by a whole number otherwise. paint draws nothing
 * until take has been called.
 */
#include "systems/win32/DibFrame.h"

#include <algorithm>

namespace platform {

void DibFrame::take(const Image& frame, int rows) {
    width_ = frame.width();
    height_ = std::min(rows, frame.height());
    // Each bitmap row is padded to a multiple of four bytes: a 10-pixel row needs 30 bytes and is
    // stored in 32.
    const std::size_t stride = (static_cast<std::size_t>(width_) * 3 + 3) & ~std::size_t{3};
    bits_.resize(stride * height_);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* from = frame.row(y);
        std::uint8_t* to = bits_.data() + stride * y;
        for (int x = 0; x < width_; ++x, from += 3, to += 3) {
            // The first and third bytes of each pixel swap places, turning the image's order into
            // the bitmap's blue, green, red.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
}

void DibFrame::paint(HDC dc, int scale, int x, int y) const {
    if (bits_.empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    if (scale <= 1) {
        SetDIBitsToDevice(dc, x, y, width_, height_, 0, 0, 0, height_, bits_.data(), &info, DIB_RGB_COLORS);
        return;
    }
    // COLORONCOLOR repeats pixels without blending them; the context's earlier mode is put back
    // after the stretch.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, width_ * scale, height_ * scale, 0, 0, width_, height_, bits_.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

}  // namespace platform
