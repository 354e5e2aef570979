/*
 * Wraps one SDL_ttf font, with TTF_Init and the opened font released together in the destructor.
 * paint looks each UTF-8 line up in cache_, rendering it once into a one-bit coverage mask stored
 * under an owning string key, then blends it through paintMask. openGameTextPainter picks a font
 * from findJapaneseFont and falls back to NoTextPainter when there is none or opening it throws.
 */
#include "systems/sdl/TtfTextPainter.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <stdexcept>

namespace gfx {

TtfTextPainter::TtfTextPainter(const FontChoice& font, int pixelSize) {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    font_ = TTF_OpenFontIndex(font.file.c_str(), pixelSize, font.index);
    // A throwing constructor runs no destructor, so TTF_Quit here balances the TTF_Init above.
    if (!font_) {
        const std::string why = TTF_GetError();
        TTF_Quit();
        throw std::runtime_error("cannot open the font " + font.file + ": " + why);
    }
    TTF_SetFontHinting(font_, TTF_HINTING_MONO);
}

TtfTextPainter::~TtfTextPainter() {
    TTF_CloseFont(font_);
    TTF_Quit();
}

int TtfTextPainter::lineHeight() const { return TTF_FontHeight(font_); }

const GlyphMask& TtfTextPainter::mask(std::string_view utf8) {
    // The transparent hash and equal_to<> look up the string_view directly; a std::string is built
    // only on a miss.
    if (auto found = cache_.find(utf8); found != cache_.end()) return found->second;
    std::string key(utf8);
    GlyphMask rendered = render(key);
    // Returned references stay valid across later inserts, as unordered_map never moves its
    // elements.
    return cache_.emplace(std::move(key), std::move(rendered)).first->second;
}

void TtfTextPainter::paint(platform::Image& target, int x, int y, std::string_view utf8,
                           platform::Rgb colour) {
    // An empty line paints nothing and is never cached.
    if (utf8.empty()) return;
    paintMask(target, x, y, mask(utf8), colour);
}

// Rendered without anti-aliasing: at 12 px the hinted one-bit glyphs are the
// crispest, like the bitmap fonts such small text is usually shown in.
GlyphMask TtfTextPainter::render(const std::string& utf8) const {
    GlyphMask mask;
    SDL_Surface* line = utf8.empty() ? nullptr : TTF_RenderUTF8_Solid(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    // A failed render still yields a zero-size mask, which mask caches, so that line is not
    // rendered again.
    if (!line) return mask;
    mask.width = line->w;
    mask.height = line->h;
    mask.coverage.resize(static_cast<std::size_t>(line->w) * line->h);
    // An 8-bit surface: index 0 is the background, anything else the glyphs.
    const auto* pixels = static_cast<const std::uint8_t*>(line->pixels);
    for (int y = 0; y < line->h; ++y) {
        for (int x = 0; x < line->w; ++x) {
            // Rows are read by pitch, which may exceed the width: at width 13 and pitch 16, row 2
            // starts at byte 32.
            mask.coverage[static_cast<std::size_t>(y) * line->w + x] = pixels[y * line->pitch + x] ? 255 : 0;
        }
    }
    SDL_FreeSurface(line);
    return mask;
}

std::unique_ptr<TextPainter> openGameTextPainter() {
    const std::optional<FontChoice> font = findJapaneseFont();
    // The warning also prints when a font exists but is not Japanese; that font is still used.
    if (!font || !font->japanese) {
        std::fprintf(stderr, "petaricons: no Japanese font found; install the package %s to read the title screen\n",
                     JapaneseFontPackage);
    }
    if (!font) return std::make_unique<NoTextPainter>();
    try {
        return std::make_unique<TtfTextPainter>(*font);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "petaricons: %s\n", e.what());
        return std::make_unique<NoTextPainter>();
    }
}

}  // namespace gfx
