// The library-free picture decoder the Windows build uses must give the very
// pixels SDL gives on Linux, and refuse damaged files instead of reading past
// them.

#include <gtest/gtest.h>

#include <vector>

#include "gfx/PictureDecoder.h"
#include "systems/sdl/Form1.h"

namespace {

TEST(PictureDecoder, FieldAndSheetMatchSdlPixelForPixel) {
    EXPECT_EQ(gfx::decodeBmp(gfx::fieldFile()), gfx::fieldPicture());
    EXPECT_EQ(gfx::decodeBmp(gfx::sheetFile()), gfx::sheetPicture());
}

// A 3 x 2 one-bit bitmap, rows stored top-down, palette black and white.
std::vector<std::uint8_t> tinyBitmap() {
    std::vector<std::uint8_t> f = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
                                   40, 0, 0, 0, 3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 1, 0,
                                   0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 255, 255, 255, 0,
                                   0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0};
    return f;
}

TEST(PictureDecoder, ReadsTopDownOneBitRows) {
    const platform::Image image = gfx::decodeBmp(tinyBitmap());
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 2);
    const platform::Rgb w{255, 255, 255}, b{};
    EXPECT_EQ(image.at(0, 0), w);
    EXPECT_EQ(image.at(1, 0), b);
    EXPECT_EQ(image.at(2, 0), w);
    EXPECT_EQ(image.at(1, 1), w);
    EXPECT_EQ(image.at(2, 1), b);
}

TEST(PictureDecoder, RefusesDamagedFiles) {
    struct Case {
        const char* what;
        std::size_t at;  // byte to change, or the length to cut to
        int value;       // -1: cut the file at `at`
    };
    const Case cases[] = {
        {"not a bitmap", 0, 'X'},
        {"cut inside the header", 20, -1},
        {"cut inside the rows", 66, -1},
        {"compressed", 30, 2},
        {"24 bits a pixel", 28, 24},
        {"zero width", 18, 0},
        {"rows said to start past the end", 10, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> file = tinyBitmap();
        if (c.value < 0) {
            file.resize(c.at);
        } else {
            file[c.at] = static_cast<std::uint8_t>(c.value);
        }
        EXPECT_THROW(gfx::decodeBmp(file), gfx::BadPicture);
    }
}

}  // namespace
