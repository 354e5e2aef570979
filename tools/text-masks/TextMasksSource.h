#pragma once
// Writes the source of systems/web/text/TextMasks.cpp: the game's fixed
// texts rendered by the desktop's own text painter (SDL2_ttf, VL Gothic,
// one bit per pixel), so the browser draws them pixel for pixel alike.

#include <optional>
#include <string>

#include "systems/sdl/FontFinder.h"
#include "systems/sdl/TtfTextPainter.h"

namespace tools {

// The font the masks are made with: fontconfig's Japanese choice, which must
// be VL Gothic (Debian's fonts-vlgothic) so the masks match what a Linux
// player sees; nothing otherwise.
std::optional<gfx::FontChoice> findMaskFont();

// The whole generated source. Throws std::runtime_error when a line's mask
// is not one-bit.
std::string textMasksSource(gfx::TtfTextPainter& painter);

// Where the committed source lies, relative to the project's folder.
inline constexpr const char* kTextMasksFile = "systems/web/text/TextMasks.cpp";

}  // namespace tools
