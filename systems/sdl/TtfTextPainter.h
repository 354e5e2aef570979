#pragma once
// The playfield's text through SDL_ttf: each distinct line is rendered once
// and kept as a coverage mask, so redrawing the title menu every frame costs
// only the blending.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gfx/GlyphMask.h"
#include "gfx/TextPainter.h"
#include "systems/sdl/FontFinder.h"

struct _TTF_Font;

namespace gfx {

class TtfTextPainter final : public TextPainter {
public:
    // Pixel size of the game's text: VL Gothic's line is 12 px high at it,
    // well within the title menu's 20 px line spacing.
    static constexpr int PixelSize = 12;

    // Throws std::runtime_error when the font cannot be opened.
    TtfTextPainter(const FontChoice& font, int pixelSize = PixelSize);
    ~TtfTextPainter() override;
    TtfTextPainter(const TtfTextPainter&) = delete;
    TtfTextPainter& operator=(const TtfTextPainter&) = delete;

    void paint(platform::Image& target, int x, int y, std::string_view utf8,
               platform::Rgb colour) override;

    int lineHeight() const;
    // The coverage of one line, rendered on first use.
    const GlyphMask& mask(std::string_view utf8);

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    GlyphMask render(const std::string& utf8) const;

    _TTF_Font* font_ = nullptr;
    // The game prints a handful of fixed lines, so this stays small.
    std::unordered_map<std::string, GlyphMask, StringHash, std::equal_to<>> cache_;
};

// The text painter the game runs with: the best Japanese font fontconfig
// finds. Without one it still paints with whatever font there is (or nothing
// at all) and says once on stderr which package to install.
std::unique_ptr<TextPainter> openGameTextPainter();

}  // namespace gfx
