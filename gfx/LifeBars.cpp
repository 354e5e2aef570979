/*
 * Draws both life bars from the current lives, each as one filled box.
 */
#include "gfx/LifeBars.h"

#include <cmath>

namespace gfx {

namespace {
// Life 100 gives 120 px, and life 3 gives 3.6, which rounds to 4.
int barLength(int life) { return static_cast<int>(std::lround(1.2 * life)); }
}  // namespace

void drawLifeBars(Playfield& PIC, int life1, int life2) {
    PIC.fillBox(0, 280, barLength(life1), 300, LifeBarColour);
    PIC.fillBox(400, 280, 400 - barLength(life2), 300, LifeBarColour);
}

}  // namespace gfx
