#pragma once
// Paints the game's fixed texts from their ready-made masks (TextMasks.h):
// the glyph pixels take the colour, everything else stays as it was. A text
// that has no mask paints nothing.

#include <span>

#include "gfx/TextPainter.h"
#include "systems/web/text/TextMasks.h"

namespace gfx {

class MaskTextPainter final : public TextPainter {
public:
    explicit MaskTextPainter(std::span<const TextMask> masks = kTextMasks) : masks_(masks) {}

    void paint(platform::Image& target, int x, int y, std::string_view utf8,
               platform::Rgb colour) override;

private:
    std::span<const TextMask> masks_;
};

}  // namespace gfx
