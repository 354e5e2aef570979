#include "platform/ScaledCopy.h"

#include <cstring>

namespace platform {

void copyScaled(const Image& frame, int cols, int rows, int k, PixelLayout layout,
                std::uint8_t* dst, std::size_t dstPitch) {
    const std::size_t scaledRowBytes = static_cast<std::size_t>(cols) * k * 4;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* src = frame.row(y);
        std::uint8_t* firstRow = dst + static_cast<std::size_t>(y) * k * dstPitch;
        auto* out = reinterpret_cast<std::uint32_t*>(firstRow);
        for (int x = 0; x < cols; ++x, src += 3) {
            const std::uint32_t pixel = std::uint32_t{src[0]} << layout.rShift |
                                        std::uint32_t{src[1]} << layout.gShift |
                                        std::uint32_t{src[2]} << layout.bShift | layout.alwaysSet;
            for (int i = 0; i < k; ++i) *out++ = pixel;
        }
        // The other k - 1 rows of the block repeat the first.
        for (int i = 1; i < k; ++i) std::memcpy(firstRow + i * dstPitch, firstRow, scaledRowBytes);
    }
}

}  // namespace platform
