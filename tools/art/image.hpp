// Indexed 16-colour pictures and the file formats the game reads them from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

using Palette = std::array<Rgb, 16>;

// A picture of palette indices 0..15; row 0 is the top row.
class Indexed {
public:
    Indexed(int width, int height, std::uint8_t fill = 0);

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    // Reading outside gives 0; writing outside is ignored.
    std::uint8_t at(int x, int y) const { return inside(x, y) ? px_[idx(x, y)] : 0; }
    void set(int x, int y, std::uint8_t v) {
        if (inside(x, y)) px_[idx(x, y)] = static_cast<std::uint8_t>(v & 15);
    }
    // Copies `src` with its top-left corner at (x, y).
    void blit(const Indexed& src, int x, int y);

private:
    std::size_t idx(int x, int y) const { return static_cast<std::size_t>(y) * w_ + x; }
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// A true-colour picture, used only for previews.
struct RgbImage {
    RgbImage(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height) {}
    Rgb& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
    int w, h;
    std::vector<Rgb> px;
};

// Windows BMP: BITMAPFILEHEADER + BITMAPINFOHEADER, 4 bpp, uncompressed, bottom-up.
void write_bmp4(const std::string& path, const Indexed& img, const Palette& pal);
// Windows ICO holding one 4 bpp image, fully opaque (AND mask all zero).
void write_ico4(const std::string& path, const Indexed& img, const Palette& pal);
// PNG, 4-bit palette, opaque (through libpng).
void write_png4(const std::string& path, const Indexed& img, const Palette& pal);
// Binary PPM (P6).
void write_ppm(const std::string& path, const RgbImage& img);

}  // namespace art
