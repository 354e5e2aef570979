#pragma once
// The game window and the pictures built into the program, Windows side:
// the pictures are decoded by our own decoder, not by any library.

#include <cstdint>
#include <span>

#include "gfx/PictureFiles.h"
#include "platform/Image.h"
#include "systems/win32/WinPlatform.h"

namespace gfx {

// The program icon's number among the program file's resources.
inline constexpr int IconResource = 1;

// Caption, client size at 96 dots per inch (400 x 297: the playfield's
// bottom three rows are never seen) and icon of the window; shown fullscreen
// from the start if asked.
platform::WinWindowSpec form1Window(bool fullscreen = false);

// The playfield's background, 400 x 300.
platform::Image fieldPicture();

// The authored half of the character sheet, 192 x 384.
platform::Image sheetPicture();

}  // namespace gfx
