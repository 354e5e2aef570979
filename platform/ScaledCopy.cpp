#include "platform/ScaledCopy.h"

#include <bit>
#include <cstring>

namespace platform {

namespace {

// The pixel at src from its three bytes, channels placed as R, G and B say.
template <int R, int G, int B>
std::uint32_t pixelAt(const std::uint8_t* src) {
    return std::uint32_t{src[0]} << R | std::uint32_t{src[1]} << G | std::uint32_t{src[2]} << B;
}

// The same from one 4-byte read; src[3] must be readable. A few
// instructions a pixel for the two layouts X servers use.
template <int R, int G, int B>
std::uint32_t pixelFromWord(const std::uint8_t* src) {
    std::uint32_t word;
    std::memcpy(&word, src, 4);  // r | g << 8 | b << 16 | (next byte) << 24 on little-endian
    if constexpr (std::endian::native == std::endian::little && R == 16 && G == 8 && B == 0) {
        return __builtin_bswap32(word) >> 8;
    } else if constexpr (std::endian::native == std::endian::little && R == 0 && G == 8 && B == 16) {
        return word & 0xFFFFFFu;
    } else {
        return pixelAt<R, G, B>(src);
    }
}

// One frame row into K copies of each pixel, for layouts known here.
template <int R, int G, int B, int K>
void fixedRow(const std::uint8_t* src, std::uint32_t* out, int cols, std::uint32_t alwaysSet) {
    if (cols <= 0) return;
    for (int x = 0; x < cols - 1; ++x, src += 3, out += K) {
        const std::uint32_t pixel = pixelFromWord<R, G, B>(src) | alwaysSet;
        for (int i = 0; i < K; ++i) out[i] = pixel;
    }
    // The row's last pixel may end the frame's memory: read it byte by byte.
    const std::uint32_t last = pixelAt<R, G, B>(src) | alwaysSet;
    for (int i = 0; i < K; ++i) out[i] = last;
}

void anyRow(const std::uint8_t* src, std::uint32_t* out, int cols, int k, PixelLayout layout) {
    for (int x = 0; x < cols; ++x, src += 3) {
        const std::uint32_t pixel = std::uint32_t{src[0]} << layout.rShift | std::uint32_t{src[1]} << layout.gShift |
                                    std::uint32_t{src[2]} << layout.bShift | layout.alwaysSet;
        for (int i = 0; i < k; ++i) *out++ = pixel;
    }
}

using RowCopy = void (*)(const std::uint8_t*, std::uint32_t*, int, std::uint32_t);

template <int R, int G, int B>
RowCopy fixedRowFor(int k) {
    switch (k) {
        case 1: return fixedRow<R, G, B, 1>;
        case 2: return fixedRow<R, G, B, 2>;
        case 3: return fixedRow<R, G, B, 3>;
        default: return nullptr;
    }
}

RowCopy rowCopyFor(PixelLayout l, int k) {
    if (l.rShift == 16 && l.gShift == 8 && l.bShift == 0) return fixedRowFor<16, 8, 0>(k);  // X11's usual
    if (l.rShift == 0 && l.gShift == 8 && l.bShift == 16) return fixedRowFor<0, 8, 16>(k);
    return nullptr;
}

}  // namespace

void copyScaled(const Image& frame, int cols, int rows, int k, PixelLayout layout,
                std::uint8_t* dst, std::size_t dstPitch) {
    const RowCopy fast = rowCopyFor(layout, k);
    const std::size_t scaledRowBytes = static_cast<std::size_t>(cols) * k * 4;
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* firstRow = dst + static_cast<std::size_t>(y) * k * dstPitch;
        auto* out = reinterpret_cast<std::uint32_t*>(firstRow);
        if (fast) {
            fast(frame.row(y), out, cols, layout.alwaysSet);
        } else {
            anyRow(frame.row(y), out, cols, k, layout);
        }
        // The other k - 1 rows of the block repeat the first.
        for (int i = 1; i < k; ++i) std::memcpy(firstRow + i * dstPitch, firstRow, scaledRowBytes);
    }
}

}  // namespace platform
