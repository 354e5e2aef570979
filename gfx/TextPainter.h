#pragma once
// Paints a line of text (UTF-8, Japanese included) onto an image: glyphs only,
// with the top-left corner of the line at (x, y), clipped at the image's edges.

#include <string_view>

#include "platform/Image.h"

namespace gfx {

class TextPainter {
public:
    virtual ~TextPainter() = default;
    virtual void paint(platform::Image& target, int x, int y, std::string_view utf8,
                       platform::Rgb colour) = 0;
};

// Paints nothing; for tests that only follow what is printed where.
class NoTextPainter final : public TextPainter {
public:
    void paint(platform::Image&, int, int, std::string_view, platform::Rgb) override {}
};

}  // namespace gfx
