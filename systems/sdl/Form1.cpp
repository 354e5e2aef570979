#include "systems/sdl/Form1.h"

#include "systems/sdl/Pictures.h"

namespace gfx {

platform::WindowSpec form1Window() { return {"ペタリコンズ", 400, 297, iconFile(), "petaricons"}; }

platform::Image fieldPicture() { return decodeBitmap(fieldFile()); }

platform::Image sheetPicture() { return decodeBitmap(sheetFile()); }

}  // namespace gfx
