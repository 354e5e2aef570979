/*
 * Describes the 400 x 297 window and builds the blank field, filled with one colour, and the blank
 * sheet.
 */
#include "gfx/Form1.h"

namespace gfx {

platform::WindowSpec form1Window() {
    return {"ペタリコンズ", 400, 297, {}};
}

platform::Image fieldPicture() { return platform::Image(400, 300, {33, 49, 24}); }

platform::Image sheetPicture() { return platform::Image(192, 384); }

}  // namespace gfx
