#pragma once
// Reads the built-in pictures without any library: uncompressed paletted
// bitmaps (1, 4 or 8 bits a pixel) and the one-image icon that holds such a
// bitmap with its transparency mask. Anything else, or a file cut short,
// throws BadPicture.

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/BadPicture.h"
#include "platform/Image.h"

namespace gfx {

// A BMP file's pixels as 8-bit RGB, top row first.
platform::Image decodeBmp(std::span<const std::uint8_t> file);

struct IconPicture {
    platform::Image colour;
    std::vector<bool> opaque;  // width * height, row by row, from the AND mask

    bool isOpaque(int x, int y) const {
        return opaque[static_cast<std::size_t>(y) * colour.width() + x];
    }
};

// The largest image of an ICO file.
IconPicture decodeIcon(std::span<const std::uint8_t> file);

}  // namespace gfx
