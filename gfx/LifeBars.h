#pragma once
// The two life bars along the bottom of the playfield.

#include "gfx/Playfield.h"

namespace gfx {

constexpr platform::Rgb LifeBarColour{255, 255, 0};

// Player 1's bar grows from the left edge, player 2's from the right, 1.2
// pixels per life point, both over rows 280 to 299.
void drawLifeBars(Playfield& PIC, int life1, int life2);

}  // namespace gfx
