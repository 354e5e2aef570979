#pragma once
// The game's canvas and the pictures built into the program, web side.

#include "platform/Image.h"
#include "systems/web/WebPlatform.h"

namespace gfx {

// Caption and client size (400 x 297: the playfield's bottom three rows are
// never seen) of the canvas.
platform::WebWindowSpec form1Window();

// The playfield's background, 400 x 300.
platform::Image fieldPicture();

// The authored half of the character sheet, 192 x 384.
platform::Image sheetPicture();

}  // namespace gfx
