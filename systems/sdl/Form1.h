#pragma once
// The game window and the pictures built into the program.

#include <cstdint>
#include <span>

#include "gfx/PictureFiles.h"
#include "platform/Image.h"
#include "systems/sdl/SdlPlatform.h"

namespace gfx {

// Caption, client size (400 x 297: the playfield's bottom three rows are
// never seen) and icon of the window; shown fullscreen from the start if asked.
platform::WindowSpec form1Window(bool fullscreen = false);

// The playfield's background, 400 x 300.
platform::Image fieldPicture();

// The authored half of the character sheet, 192 x 384.
platform::Image sheetPicture();

}  // namespace gfx
