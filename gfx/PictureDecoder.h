#pragma once
// Reads the built-in pictures without any library: uncompressed paletted
// bitmaps (1, 4 or 8 bits a pixel). Anything else, or a file cut short,
// throws BadPicture.

#include <cstdint>
#include <span>

#include "gfx/BadPicture.h"
#include "platform/Image.h"

namespace gfx {

// A BMP file's pixels as 8-bit RGB, top row first.
platform::Image decodeBmp(std::span<const std::uint8_t> file);

}  // namespace gfx
