#pragma once
// The game window and the pictures built into the program.

#include <cstdint>
#include <span>

#include "platform/Image.h"
#include "platform/SdlPlatform.h"

namespace gfx {

// Caption, client size (400 x 297: the playfield's bottom three rows are
// never seen) and icon of the window.
platform::WindowSpec form1Window();

// The playfield's background, 400 x 300.
platform::Image fieldPicture();

// The authored half of the character sheet, 192 x 384.
platform::Image sheetPicture();

// The built-in picture files as the program carries them.
std::span<const std::uint8_t> fieldFile();
std::span<const std::uint8_t> sheetFile();
std::span<const std::uint8_t> iconFile();

}  // namespace gfx
