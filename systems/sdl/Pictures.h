#pragma once
// Decoding the built-in pictures (SDL side).

#include <cstdint>
#include <span>

#include "gfx/BadPicture.h"
#include "platform/Image.h"

namespace gfx {

// A BMP file's pixels as 8-bit RGB, whatever its depth and palette.
platform::Image decodeBitmap(std::span<const std::uint8_t> file);

}  // namespace gfx
