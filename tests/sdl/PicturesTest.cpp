// The built-in pictures, checked from the bytes the program carries: SDL
// hands 4-bit pictures back as 8-bit surfaces, so depth and palette are read
// from the files themselves.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <span>

#include "systems/sdl/Form1.h"

namespace {

using Palette = std::array<platform::Rgb, 16>;

// The palettes the built-in files must carry, entry for entry. The tests below pick colours by
// index into them, for example index 6 and index 3 of the field, 10 to 15 of the sheet.
constexpr Palette kSheetPalette = {{
    {0, 0, 0}, {0, 8, 0}, {8, 0, 0}, {12, 8, 0}, {8, 16, 0}, {18, 19, 3}, {24, 24, 8}, {22, 43, 10},
    {74, 69, 23}, {104, 126, 39}, {177, 141, 60}, {200, 156, 68}, {96, 173, 43}, {99, 181, 49},
    {123, 197, 65}, {216, 175, 89},
}};
constexpr Palette kFieldPalette = {{
    {20, 39, 30}, {24, 49, 16}, {8, 33, 41}, {16, 33, 41}, {24, 49, 24}, {33, 49, 16}, {33, 49, 24},
    {33, 57, 24}, {43, 61, 30}, {52, 72, 44}, {57, 82, 53}, {66, 82, 57}, {68, 88, 63}, {74, 90, 74},
    {78, 99, 74}, {101, 120, 101},
}};
constexpr Palette kWindowsPalette = {{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
    {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255},
    {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

// Reads a little-endian 16-bit value. The bytes promote to int before shifting.
std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::int32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    // The top byte is widened to 32 unsigned bits so that shifting a byte of 128 or more by 24
    // cannot overflow int. The final cast keeps a negative (top-down) height negative.
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24);
}

// The 16 BGRx entries that follow a BITMAPINFOHEADER at `info`.
Palette paletteAfter(std::span<const std::uint8_t> file, std::size_t info) {
    Palette p;
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t at = info + 40 + 4 * i;
        // Palette entries are stored blue, green, red, reserved, so the colour is built from bytes
        // 2, 1, 0.
        p[i] = {file[at + 2], file[at + 1], file[at]};
    }
    return p;
}

// Gives -1 for a colour outside the palette. The counting maps then file such pixels under key -1.
int paletteIndex(const Palette& palette, platform::Rgb c) {
    for (int i = 0; i < 16; ++i) {
        if (palette[i] == c) return i;
    }
    return -1;
}

// Each case holds two functions, one for the raw bytes and one for the decoded image. The palette
// reference binds to the namespace constants above, which outlive this table.
struct BitmapCase {
    const char* name;
    std::span<const std::uint8_t> (*file)();
    platform::Image (*decoded)();
    int width, height;
    const Palette& palette;
};

const BitmapCase kBitmaps[] = {
    {"field", gfx::fieldFile, gfx::fieldPicture, 400, 300, kFieldPalette},
    {"sheet", gfx::sheetFile, gfx::sheetPicture, 192, 384, kSheetPalette},
};

TEST(Pictures, BitmapsAreUncompressedBottomUp4BitWithTheirPalettes) {
    for (const BitmapCase& c : kBitmaps) {
        SCOPED_TRACE(c.name);
        const auto file = c.file();
        // The minimum size is a 14-byte file header, a 40-byte info header and a 64-byte palette
        // (16 entries of 4 bytes).
        ASSERT_GT(file.size(), 14u + 40 + 64);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(le32(file, 14), 40);          // BITMAPINFOHEADER
        EXPECT_EQ(le32(file, 18), c.width);
        EXPECT_EQ(le32(file, 22), c.height);    // positive: rows stored bottom-up
        EXPECT_EQ(le16(file, 28), 4u);          // bits per pixel
        EXPECT_EQ(le32(file, 30), 0);           // BI_RGB, uncompressed
        EXPECT_EQ(paletteAfter(file, 14), c.palette);
        // Rows are padded to whole 32-bit words. For example, the field is 400 × 4 = 1600 bits,
        // which rounds up to 50 words, or 200 bytes. The sheet is 192 × 4 = 768 bits, or 96 bytes.
        const std::size_t rowBytes = (c.width * 4 + 31) / 32 * 4;
        // The pixel data starts at the offset stored at byte 10 and ends the file exactly, with no
        // trailing bytes.
        EXPECT_EQ(file.size(), static_cast<std::size_t>(le32(file, 10)) + rowBytes * c.height);

        const platform::Image image = c.decoded();
        ASSERT_EQ(image.width(), c.width);
        ASSERT_EQ(image.height(), c.height);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Every decoded pixel must be one of the file's own 16 colours.
                ASSERT_NE(paletteIndex(c.palette, image.at(x, y)), -1) << x << "," << y;
            }
        }
    }
}

TEST(Pictures, FieldIsDarkGreenWithTheGroundBandAlongTheBottom) {
    const platform::Image field = gfx::fieldPicture();
    std::map<int, int> counts;
    // Counts only the top 240 rows. More than half of those 96000 pixels must be index 6.
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 400; ++x) ++counts[paletteIndex(kFieldPalette, field.at(x, y))];
    }
    EXPECT_GT(counts[6], 400 * 240 / 2) << "index 6 is the expanse";

    const platform::Rgb band = kFieldPalette[3];
    // Rows 280 to 299 must be the band colour across the whole width.
    for (int y = 280; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) ASSERT_EQ(field.at(x, y), band) << x << "," << y;
    }
    // The band's upper edge curves from y 249 at the sides to 268 in the middle.
    EXPECT_EQ(field.at(0, 252), band);
    EXPECT_EQ(field.at(399, 252), band);
    EXPECT_NE(field.at(200, 262), band);
    EXPECT_EQ(field.at(200, 270), band);
}

TEST(Pictures, SheetFiguresStandOnBlackWithinTheirCells) {
    const platform::Image sheet = gfx::sheetPicture();
    const platform::Rgb black{};
    // The sheet is 3 columns by 6 rows of 64-pixel cells. The top three rows belong to player 1
    // (cy < 192). The value cy / 64 % 3 gives the same row number within each player's half.
    for (int cy = 0; cy < 384; cy += 64) {
        for (int cx = 0; cx < 192; cx += 64) {
            SCOPED_TRACE(::testing::Message() << "cell " << cx << "," << cy);
            std::map<int, int> counts;
            for (int v = 0; v < 64; ++v) {
                // Every cell's rightmost column is black.
                ASSERT_EQ(sheet.at(cx + 63, cy + v), black) << "rightmost column, row " << v;
                for (int u = 0; u < 64; ++u) ++counts[paletteIndex(kSheetPalette, sheet.at(cx + u, cy + v))];
            }
            const bool player1 = cy < 192;
            const int row = cy / 64 % 3;
            // Row 0 is used in every column, row 1 only in column 0; all other cells must be
            // outline sketches.
            const bool used = row == 0 || (row == 1 && cx == 0);
            if (!used) {
                // A thin outline sketch in one light colour.
                const int light = player1 ? 15 : 14;
                EXPECT_GT(counts[light], 50);
                // A sketch holds black and its one light colour and nothing else: 4096 pixels in
                // all.
                EXPECT_EQ(counts[0] + counts[light], 64 * 64);
            } else if (cx != 128) {
                // A solid figure, mainly in the player's two body tones.
                const int body = player1 ? counts[10] + counts[11] : counts[12] + counts[13];
                EXPECT_GT(body, 400);
                // The body tones must exceed 400 pixels and make up more than half of the cell's
                // non-black pixels.
                EXPECT_GT(body, (64 * 64 - counts[0]) / 2);
            } else {
                // The used cells in the third column only need more than 100 non-black pixels.
                EXPECT_GT(64 * 64 - counts[0], 100) << "end-of-round streaks";
            }
        }
    }
}

TEST(Pictures, IconIsOneOpaque32By32SixteenColourImage) {
    const auto file = gfx::iconFile();
    // The minimum size is a 6-byte icon header, one 16-byte directory entry, a 40-byte info header
    // and a 64-byte palette.
    ASSERT_GT(file.size(), 6u + 16 + 40 + 64);
    EXPECT_EQ(le16(file, 0), 0u);
    EXPECT_EQ(le16(file, 2), 1u);  // an icon
    EXPECT_EQ(le16(file, 4), 1u);  // one image
    EXPECT_EQ(file[6], 32);
    EXPECT_EQ(file[7], 32);
    EXPECT_EQ(file[8], 16);  // colours
    // The directory entry starts at byte 6, and its image offset lies 12 bytes into the entry.
    const std::size_t info = static_cast<std::size_t>(le32(file, 6 + 12));
    EXPECT_EQ(le32(file, info + 4), 32);
    EXPECT_EQ(le32(file, info + 8), 64);  // XOR and AND masks
    EXPECT_EQ(le16(file, info + 14), 4u);
    EXPECT_EQ(paletteAfter(file, info), kWindowsPalette);
    // The colour data is 32 × 32 pixels at 4 bits each, which is 512 bytes. The AND mask follows
    // it: 32 rows of 4 bytes (32 bits, already word-aligned), ending the file. All zero bits mean
    // every pixel is opaque.
    const std::size_t andMask = info + 40 + 64 + 32 * 32 / 2;
    ASSERT_EQ(file.size(), andMask + 32 * 4);
    for (std::size_t i = andMask; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << "transparent pixel";

    // What the window is given: green face, black corners, nothing see-through.
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    ASSERT_NE(icon, nullptr) << IMG_GetError();
    // In RGBA32 each pixel's bytes are red, green, blue, alpha in memory, so index 3 is alpha and
    // index 1 is green.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(icon, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(icon);
    ASSERT_EQ(rgba->w, 32);
    ASSERT_EQ(rgba->h, 32);
    const auto pixel = [&](int x, int y) {
        // Rows are addressed through the pitch, which may exceed 32 × 4 bytes.
        return static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) ASSERT_EQ(pixel(x, y)[3], 255) << x << "," << y;
    }
    EXPECT_EQ(pixel(0, 0)[0] | pixel(0, 0)[1] | pixel(0, 0)[2], 0);
    EXPECT_GT(pixel(20, 6)[1], 100);  // green, upper right of the face
    SDL_FreeSurface(rgba);
}

}  // namespace
