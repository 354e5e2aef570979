/*
 * Describes the game window and decodes the two built-in BMP pictures with the game's own decoder.
 */
#include "systems/win32/WinForm1.h"

#include "gfx/PictureDecoder.h"

namespace gfx {

platform::WinWindowSpec form1Window(bool fullscreen) {
    platform::WinWindowSpec look{L"ペタリコンズ", 400, 297, IconResource};
    look.fullscreen = fullscreen;
    return look;
}

platform::Image fieldPicture() { return decodeBmp(fieldFile()); }

platform::Image sheetPicture() { return decodeBmp(sheetFile()); }

}  // namespace gfx
