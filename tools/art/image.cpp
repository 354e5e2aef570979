/*
 * Turns Indexed pictures into the bytes of BMP, ICO and PPM files, and holds the 0..15 pixel grid
 * itself. Bytes collects little-endian output; info_header, palette and pixels4 lay out the parts
 * that write_bmp4 and write_ico4 share, and save writes the finished string in one go, throwing if
 * the stream fails.
 */
#include "image.hpp"

#include <fstream>
#include <stdexcept>

namespace art {

// The fill is masked to 0..15 as set does, so a fill of 17 stores 1.
Indexed::Indexed(int width, int height, std::uint8_t fill)
    : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height, static_cast<std::uint8_t>(fill & 15)) {}

// Pixels that land outside this picture are dropped by set, so src may hang over any edge.
void Indexed::blit(const Indexed& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx) set(x + sx, y + sy, src.at(sx, sy));
}

namespace {

// Little-endian byte output.
class Bytes {
public:
    void u8(unsigned v) { data.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v) { u8(v); u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    std::string data;
};

// Rows are padded to whole 4-byte words: width 5 at 4 bits is (20+31)/32*4 = 4 bytes, and width 32
// at 1 bit is (32+31)/32*4 = 4 bytes.
int row_bytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

void info_header(Bytes& out, int width, int height, std::uint32_t image_size) {
    out.u32(40);                              // biSize
    out.u32(static_cast<std::uint32_t>(width));
    out.u32(static_cast<std::uint32_t>(height));
    out.u16(1);                               // biPlanes
    out.u16(4);                               // biBitCount
    out.u32(0);                               // biCompression: none
    out.u32(image_size);
    // 2835 pixels per metre.
    out.u32(2835);                            // 72 dpi
    out.u32(2835);
    out.u32(16);                              // biClrUsed
    out.u32(0);                               // biClrImportant: all
}

// Each entry goes out as blue, green, red and a zero byte, and all 16 are written, which the 16*4
// in the offsets counts on.
void palette(Bytes& out, const Palette& pal) {
    for (const Rgb& c : pal) {
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
        out.u8(0);
    }
}

// 4 bpp rows, bottom row first, left pixel in the high nibble.
void pixels4(Bytes& out, const Indexed& img) {
    const int stride = row_bytes(img.width(), 4);
    for (int y = img.height() - 1; y >= 0; --y) {
        // With width 5 the stride is 4: byte 2 packs x 4 and 5, and byte 3 is all padding.
        for (int b = 0; b < stride; ++b) {
            const int x = b * 2;  // at() gives 0 for the padding past the right edge
            out.u8(static_cast<unsigned>(img.at(x, y) << 4 | img.at(x + 1, y)));
        }
    }
}

void save(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Checked after the write, so a file that failed to open is caught too.
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void write_bmp4(const std::string& path, const Indexed& img, const Palette& pal) {
    const std::uint32_t image_size = static_cast<std::uint32_t>(row_bytes(img.width(), 4) * img.height());
    // A 14-byte file header, a 40-byte info header and a 64-byte palette: the pixels start at byte
    // 118.
    const std::uint32_t offset = 14 + 40 + 16 * 4;
    Bytes out;
    out.u8('B');
    out.u8('M');
    out.u32(offset + image_size);
    out.u32(0);  // reserved
    out.u32(offset);
    info_header(out, img.width(), img.height(), image_size);
    palette(out, pal);
    pixels4(out, img);
    save(path, out.data);
}

void write_ico4(const std::string& path, const Indexed& img, const Palette& pal) {
    const int xor_size = row_bytes(img.width(), 4) * img.height();
    const int and_size = row_bytes(img.width(), 1) * img.height();
    const std::uint32_t bytes = static_cast<std::uint32_t>(40 + 16 * 4 + xor_size + and_size);
    Bytes out;
    out.u16(0);  // ICONDIR: reserved
    out.u16(1);  // type: icon
    out.u16(1);  // one image
    // u8 keeps only the low 8 bits, so a size of 256 would be written as 0.
    out.u8(static_cast<unsigned>(img.width()));   // ICONDIRENTRY
    out.u8(static_cast<unsigned>(img.height()));
    out.u8(16);  // colours
    out.u8(0);
    out.u16(1);  // planes
    out.u16(4);  // bits per pixel
    out.u32(bytes);
    // The image follows the 6-byte ICONDIR and the 16-byte entry, at byte 22.
    out.u32(6 + 16);
    // The header's height covers the colour (XOR) image and the AND mask.
    info_header(out, img.width(), img.height() * 2, static_cast<std::uint32_t>(xor_size + and_size));
    palette(out, pal);
    pixels4(out, img);
    for (int i = 0; i < and_size; ++i) out.u8(0);  // opaque everywhere
    save(path, out.data);
}

void write_ppm(const std::string& path, const RgbImage& img) {
    // Three bytes per pixel follow in row order, with no padding between rows.
    std::string data = "P6\n" + std::to_string(img.w) + " " + std::to_string(img.h) + "\n255\n";
    for (const Rgb& c : img.px) {
        data.push_back(static_cast<char>(c.r));
        data.push_back(static_cast<char>(c.g));
        data.push_back(static_cast<char>(c.b));
    }
    save(path, data);
}

}  // namespace art
