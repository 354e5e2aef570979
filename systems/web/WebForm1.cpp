/*
 * Gives the canvas's caption and size, and decodes the built-in playfield and character-sheet BMPs
 * into images.
 */
#include "systems/web/WebForm1.h"

#include "gfx/PictureDecoder.h"
#include "gfx/PictureFiles.h"

namespace gfx {

platform::WebWindowSpec form1Window() { return {"ペタリコンズ", 400, 297}; }

platform::Image fieldPicture() { return decodeBmp(fieldFile()); }

platform::Image sheetPicture() { return decodeBmp(sheetFile()); }

}  // namespace gfx
