// The web side's ready-made text masks against the desktop's own text
// painter: the committed masks must be what the painter renders today, and
// frames drawn from them must equal the desktop's pixel for pixel.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "game/ScreenTexts.h"
#include "gfx/Playfield.h"
#include "gfx/Poses.h"
#include "gfx/Sheet.h"
#include "systems/sdl/Form1.h"
#include "systems/web/text/MaskTextPainter.h"
#include "tools/text-masks/TextMasksSource.h"

namespace {

struct TextMasksTest : ::testing::Test {
    void SetUp() override {
        const auto font = tools::findMaskFont();
        ASSERT_TRUE(font) << "fontconfig does not choose VL Gothic for Japanese; install fonts-vlgothic";
        ttf = std::make_unique<gfx::TtfTextPainter>(*font);
    }
    std::unique_ptr<gfx::TtfTextPainter> ttf;
};

TEST_F(TextMasksTest, CommittedMasksAreWhatTheDesktopRendersNow) {
    std::ifstream file(std::string(PETARI_SOURCE_DIR) + "/" + tools::kTextMasksFile, std::ios::binary);
    ASSERT_TRUE(file) << tools::kTextMasksFile;
    const std::string committed{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(committed == tools::textMasksSource(*ttf))
        << tools::kTextMasksFile << " is stale: run build/tools/text-masks/make_text_masks "
        << tools::kTextMasksFile << " and commit it";
}

// The title screen with its cursor, and each banner, drawn by both painters.
TEST_F(TextMasksTest, FramesDrawnFromMasksEqualTheDesktopsPixelForPixel) {
    gfx::MaskTextPainter masks;
    const gfx::Sheet sheet(gfx::sheetPicture());
    const auto compose = [&](gfx::TextPainter& text, std::span<const game::PlacedText> lines) {
        gfx::Playfield PIC(gfx::fieldPicture(), text);
        PIC.clear();
        for (const game::PlacedText& line : lines) {
            PIC.setPen(line.x, line.y);
            PIC.print(line.text);
        }
        PIC.drawCell(sheet, 95, 155, gfx::pose::menuCursor().sx, gfx::pose::menuCursor().sy);
        return PIC.image();
    };
    const game::PlacedText banners[][1] = {{game::kPlayer1Wins}, {game::kPlayer2Wins}};
    for (std::span<const game::PlacedText> frame :
         {std::span<const game::PlacedText>(game::kTitleLines), std::span<const game::PlacedText>(banners[0]),
          std::span<const game::PlacedText>(banners[1])}) {
        const platform::Image desktop = compose(*ttf, frame);
        EXPECT_FALSE(desktop == compose(masks, {})) << frame[0].text << ": the text shows";
        EXPECT_TRUE(compose(masks, frame) == desktop) << frame[0].text;
    }
}

TEST(MaskTextPainter, ClipsAtTheEdgesAndIgnoresTextsItHasNoMaskFor) {
    // A 10 x 2 mask: a diagonal run of set pixels, the last one in the second byte.
    constexpr std::uint8_t bits[] = {0b10000000, 0b01000000, 0b01000000, 0b00000000};
    const gfx::TextMask mask{"x", 10, 2, bits};
    gfx::MaskTextPainter painter(std::span<const gfx::TextMask>(&mask, 1));
    constexpr platform::Rgb Red{255, 0, 0};

    platform::Image image(12, 3);
    painter.paint(image, 1, 1, "x", Red);
    EXPECT_EQ(image.at(1, 1), Red);
    EXPECT_EQ(image.at(10, 1), Red);
    EXPECT_EQ(image.at(2, 2), Red);
    EXPECT_EQ(image.at(2, 1), platform::Rgb{}) << "unset bits leave the image alone";

    platform::Image clipped(12, 3);
    painter.paint(clipped, -9, 2, "x", Red);   // only mask column 9 of row 0 lies inside
    painter.paint(clipped, 11, -1, "x", Red);  // only mask column 0 of row 1 lies inside: unset
    EXPECT_EQ(clipped.at(0, 2), Red);
    int painted = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x) painted += clipped.at(x, y) == Red;
    EXPECT_EQ(painted, 1);

    platform::Image untouched(12, 3);
    painter.paint(untouched, 1, 1, "y", Red);
    EXPECT_EQ(untouched, platform::Image(12, 3));
}

}  // namespace
