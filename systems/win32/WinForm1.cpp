#include "systems/win32/WinForm1.h"

#include "gfx/PictureDecoder.h"

namespace gfx {

platform::WinWindowSpec form1Window() { return {L"ペタリコンズ", 400, 297, IconResource}; }

platform::Image fieldPicture() { return decodeBmp(fieldFile()); }

platform::Image sheetPicture() { return decodeBmp(sheetFile()); }

}  // namespace gfx
