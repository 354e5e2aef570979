/*
 * Looks up the text's mask by exact match, then sets the colour only on glyph pixels that fall
 * inside the target, so any position, even partly off the edge, is accepted.
 */
#include "systems/web/text/MaskTextPainter.h"

#include <algorithm>

namespace gfx {

void MaskTextPainter::paint(platform::Image& target, int x, int y, std::string_view utf8,
                            platform::Rgb colour) {
    const auto mask = std::find_if(masks_.begin(), masks_.end(),
                                   [utf8](const TextMask& m) { return m.text == utf8; });
    if (mask == masks_.end()) return;
    // The bounds clip the mask to the target: at x = -5 with a 30-wide mask on a 400-wide image, u
    // runs from 5 to 29.
    const int u0 = std::max(0, -x), u1 = std::min(mask->width, target.width() - x);
    const int v0 = std::max(0, -y), v1 = std::min(mask->height, target.height() - y);
    for (int v = v0; v < v1; ++v) {
        for (int u = u0; u < u1; ++u) {
            if (mask->at(u, v)) target.set(x + u, y + v, colour);
        }
    }
}

}  // namespace gfx
