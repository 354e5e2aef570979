/*
 * Builds the game window's spec and decodes the field and character-sheet bitmaps from the
 * program's picture files.
 */
#include "systems/sdl/Form1.h"

#include "systems/sdl/Pictures.h"

namespace gfx {

platform::WindowSpec form1Window(bool fullscreen) {
    platform::WindowSpec look{"ペタリコンズ", 400, 297, iconFile(), "petaricons"};
    look.fullscreen = fullscreen;
    return look;
}

platform::Image fieldPicture() { return decodeBitmap(fieldFile()); }

platform::Image sheetPicture() { return decodeBitmap(sheetFile()); }

}  // namespace gfx
