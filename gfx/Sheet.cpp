/*
 * Builds the character sheet image. The authored half is copied in, clipped to 192 x 384, and
 * buildMirroredHalf fills the right half only until makePermanent is called.
 */
#include "gfx/Sheet.h"

namespace gfx {

Sheet::Sheet(const platform::Image& authoredHalf) : image_(Size, Size) {
    const int w = authoredHalf.width() < HalfWidth ? authoredHalf.width() : HalfWidth;
    const int h = authoredHalf.height() < Size ? authoredHalf.height() : Size;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image_.set(x, y, authoredHalf.at(x, y));
    }
}

void Sheet::buildMirroredHalf() {
    if (permanent_) return;
    for (int cx = 0; cx < HalfWidth; cx += Cell) {
        for (int cy = 0; cy < Size; cy += Cell) {
            for (int v = 0; v < Cell; ++v) {
                for (int u = 0; u < Cell; ++u) {
                    // Column u of a cell goes to column 63 - u of its mirror cell, so cx 0, u 0
                    // lands at x 255.
                    image_.set(cx + HalfWidth + Cell - 1 - u, cy + v, image_.at(cx + u, cy + v));
                }
            }
        }
    }
}

}  // namespace gfx
