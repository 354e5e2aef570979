// The title's Japanese text through GDI: a Japanese font is found, lines
// fit the menu's 20 px spacing, glyphs are one-bit and only they are painted.

#include <gtest/gtest.h>

#include "systems/win32/GdiTextPainter.h"
#include "systems/win32/Widen.h"

namespace {

// The face must be one of gfx::JapaneseFaces; an empty name means none is installed. The loop ORs
// every comparison, so a single match passes.
TEST(GdiText, FindsAJapaneseFontInOrderOfPreference) {
    const std::wstring face = gfx::firstInstalledJapaneseFace();
    ASSERT_FALSE(face.empty()) << "no Japanese UI font, nor VL Gothic";
    bool listed = false;
    for (const wchar_t* candidate : gfx::JapaneseFaces) listed |= face == candidate;
    EXPECT_TRUE(listed);
}

// Each line's mask must be shorter than 20 px and more than 20 pixels lit. Every coverage byte
// must be exactly 0 or 255, so no antialiased edge slips in.
TEST(GdiText, JapaneseLinesAreOneBitAndFitTheMenuSpacing) {
    gfx::GdiTextPainter text(gfx::firstInstalledJapaneseFace());
    EXPECT_GT(text.lineHeight(), 8);
    EXPECT_LT(text.lineHeight(), 20);
    for (const char* line : {"ペタリコンズ !!", "\uFF5Eミゼルコタンポ\uFF5E", "COM戦\u3000Lv.1"}) {
        SCOPED_TRACE(line);
        const gfx::GlyphMask& mask = text.mask(line);
        ASSERT_GT(mask.width, 0);
        EXPECT_LT(mask.height, 20);
        int lit = 0;
        for (const std::uint8_t c : mask.coverage) {
            ASSERT_TRUE(c == 0 || c == 255) << "smoothed edge";
            lit += c != 0;
        }
        EXPECT_GT(lit, 20) << "the glyphs are drawn";
    }
    // Each ideograph is drawn: the kanji widens the line.
    EXPECT_GT(text.mask("COM戦").width, text.mask("COM").width + 6);
}

// Every pixel of the 100x40 image is checked. Inside the mask's rectangle at pen (10,5), set bits
// must be white. All other pixels keep the field colour, so neither blending nor a background box
// passes.
TEST(GdiText, PaintsOnlyTheGlyphsAtThePen) {
    gfx::GdiTextPainter text(gfx::firstInstalledJapaneseFace());
    const platform::Rgb field{33, 49, 24}, white{255, 255, 255};
    platform::Image image(100, 40, field);
    text.paint(image, 10, 5, "2P対戦", white);
    const gfx::GlyphMask& mask = text.mask("2P対戦");
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // For example, pixel (12,7) reads mask bit (2,2).
            const bool inMask = x >= 10 && y >= 5 && x < 10 + mask.width && y < 5 + mask.height;
            const bool glyph = inMask && mask.at(x - 10, y - 5);
            ASSERT_EQ(image.at(x, y), glyph ? white : field) << x << "," << y;
        }
    }
}

// The stray 0xFF byte becomes U+FFFD, the replacement character, while the valid "a" before it is
// kept.
TEST(GdiText, WidensUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(platform::widen("ペタ"), L"ペタ");
    EXPECT_EQ(platform::widen(""), L"");
    EXPECT_EQ(platform::widen("a\xff"), L"a\xfffd");
}

}  // namespace
