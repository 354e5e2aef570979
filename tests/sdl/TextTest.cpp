/*
 * Checks the desktop text path: fontconfig finds a font with Japanese, and a private config
 * holding only DejaVu yields a font flagged non-Japanese. A fixture then builds a TtfTextPainter
 * from the found font. Its tests check the line height, that printing paints only white pixels
 * inside a box starting at the pen, and that each distinct string gets its own glyph mask, which
 * is cached.
 */
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "gfx/Playfield.h"
#include "systems/sdl/FontFinder.h"
#include "systems/sdl/TtfTextPainter.h"

namespace {

constexpr platform::Rgb FieldGreen{33, 49, 24};
constexpr platform::Rgb White{255, 255, 255};

TEST(Text, FontconfigFindsAJapaneseFont) {
    const auto font = gfx::findJapaneseFont();
    ASSERT_TRUE(font.has_value());
    EXPECT_TRUE(font->japanese) << font->file << " lacks Japanese; install " << gfx::JapaneseFontPackage;
    EXPECT_TRUE(std::filesystem::exists(font->file)) << font->file;
}

TEST(Text, AFontWithoutJapaneseIsToldApart) {
    const char* latinOnly = "/usr/share/fonts/truetype/dejavu";
    ASSERT_TRUE(std::filesystem::exists(latinOnly)) << "no DejaVu fonts here; install fonts-dejavu-core";
    // A fresh config with only the DejaVu folder added, so the lookup can see no Japanese font; it
    // is destroyed once the result is taken.
    FcConfig* config = FcConfigCreate();
    ASSERT_TRUE(FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(latinOnly)));
    const auto font = gfx::findJapaneseFont(config);
    FcConfigDestroy(config);
    ASSERT_TRUE(font.has_value());
    EXPECT_FALSE(font->japanese) << font->file;
}

struct TextTest : ::testing::Test {
    void SetUp() override {
        const auto font = gfx::findJapaneseFont();
        ASSERT_TRUE(font && font->japanese) << "no Japanese font; install " << gfx::JapaneseFontPackage;
        painter = std::make_unique<gfx::TtfTextPainter>(*font);
    }
    std::unique_ptr<gfx::TtfTextPainter> painter;
};

TEST_F(TextTest, LinesAreUnder20PixelsHigh) {
    EXPECT_GE(painter->lineHeight(), 10);
    EXPECT_LT(painter->lineHeight(), 20);
}

TEST_F(TextTest, PrintPaintsOnlyWhiteGlyphsBelowAndRightOfThePen) {
    // A plain green field, so any pixel that is not green was painted by the text.
    gfx::Playfield PIC(platform::Image(400, 300, FieldGreen), *painter);
    PIC.setPen(150, 100);
    PIC.print("\uFF5Eミゼルコタンポ\uFF5E");

    // The box starts inverted, so the first painted pixel sets all four edges.
    int left = 400, top = 300, right = -1, bottom = -1, painted = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            const platform::Rgb c = PIC.image().at(x, y);
            if (c == FieldGreen) continue;
            ASSERT_EQ(c, White) << "no background box, no grey fringe, at " << x << "," << y;
            ++painted;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    EXPECT_GT(painted, 100);
    // The glyphs may sit a few pixels right of and below the pen, for side bearing and ascent, but
    // never left of or above it.
    EXPECT_GE(left, 150);
    EXPECT_LE(left, 153);
    EXPECT_GE(top, 100);
    EXPECT_LE(top, 104);
    EXPECT_LT(bottom, 100 + painter->lineHeight());
    // Nine characters including the two wave dashes, each wider than 10 pixels, push the right
    // edge past 240.
    EXPECT_GT(right, 150 + 9 * 10) << "nine full-width characters";
}

TEST_F(TextTest, EachLineIsRenderedFromItsOwnText) {
    const gfx::GlyphMask& first = painter->mask("COM戦\u3000LV.2");
    const gfx::GlyphMask& second = painter->mask("COM戦\u3000LV.3");
    // Texts differing in one digit must give different coverage, so the masks are keyed by the
    // whole string.
    EXPECT_NE(first.coverage, second.coverage);
    EXPECT_EQ(&painter->mask("COM戦\u3000LV.2"), &first) << "rendered once, then reused";
}

}  // namespace
