/*
 * Decodes a BMP held in memory into an RGB image. The file header gives where the rows start. The
 * info header gives the size, the row order, the depth and the palette. Each stored row is then
 * unpacked through the palette into an image whose top row comes first. Every read goes through a
 * little-endian reader that checks bounds and throws BadPicture rather than reading past the end.
 */
#include "gfx/PictureDecoder.h"

#include <array>
#include <cstddef>
#include <limits>

namespace gfx {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Reads little-endian fields, refusing to run past the end of the file.
class Reader {
public:
    explicit Reader(Bytes bytes) : bytes_(bytes) {}

    std::uint32_t u8(std::size_t at) const { return need(at, 1)[0]; }
    std::uint32_t u16(std::size_t at) const {
        const std::uint8_t* p = need(at, 2);
        return p[0] | p[1] << 8;
    }
    std::uint32_t u32(std::size_t at) const {
        const std::uint8_t* p = need(at, 4);
        // The top byte is widened to 32 bits before the 24-bit shift, because shifting a promoted
        // int into its sign bit would overflow.
        return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
    }
    std::int32_t s32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    const std::uint8_t* need(std::size_t at, std::size_t count) const {
        // The check compares count with size - at only after at <= size is known, so at + count
        // can never wrap.
        if (at > bytes_.size() || count > bytes_.size() - at) throw BadPicture("a built-in picture is cut short");
        return bytes_.data() + at;
    }
    std::size_t size() const { return bytes_.size(); }

private:
    Bytes bytes_;
};

// Headers longer than 40 bytes are accepted, and the palette is looked for after the header's own
// stated size.
constexpr std::uint32_t InfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr int MaxSide = 4096;                 // far beyond any built-in picture

struct Dib {
    int width = 0;
    int height = 0;       // rows of colour pixels
    bool topDown = false;
    int bits = 0;
    std::array<platform::Rgb, 256> palette{};
    std::size_t pixels = 0;  // offset of the first stored row
};

// Stored rows are padded to whole 4-byte words. Width 400 at 4 bits gives (1600 + 31) / 32 * 4 =
// 200 bytes, and width 3 at 8 bits gives 4 bytes.
std::size_t rowBytes(int width, int bits) {
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

// The header and palette of a device-independent bitmap at `info`.
Dib readDib(const Reader& in, std::size_t info) {
    Dib dib;
    const std::uint32_t headerSize = in.u32(info);
    if (headerSize < InfoHeaderSize) throw BadPicture("a built-in picture has an unknown header");
    const std::int32_t width = in.s32(info + 4);
    std::int32_t height = in.s32(info + 8);
    if (in.u16(info + 12) != 1) throw BadPicture("a built-in picture has more than one plane");
    dib.bits = static_cast<int>(in.u16(info + 14));
    if (in.u32(info + 16) != 0) throw BadPicture("a built-in picture is compressed");
    if (dib.bits != 1 && dib.bits != 4 && dib.bits != 8) {
        throw BadPicture("a built-in picture is not a paletted picture");
    }
    // A negative height means the rows are stored top first. The minimum value is refused because
    // negating it would overflow.
    if (height < 0) {
        if (height == std::numeric_limits<std::int32_t>::min()) {
            throw BadPicture("a built-in picture has a bad height");
        }
        dib.topDown = true;
        height = -height;
    }
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) {
        throw BadPicture("a built-in picture has a bad size");
    }
    dib.width = width;
    dib.height = height;

    const std::uint32_t maxColours = 1u << dib.bits;
    std::uint32_t colours = in.u32(info + 32);
    // A colour count of zero, or one above 2^bits, means a full table: 16 entries at 4 bits.
    if (colours == 0 || colours > maxColours) colours = maxColours;
    const std::size_t table = info + headerSize;
    for (std::uint32_t i = 0; i < colours; ++i) {
        const std::uint8_t* bgrx = in.need(table + 4 * i, 4);
        // Each palette entry is stored as blue, green, red and a spare byte.
        dib.palette[i] = {bgrx[2], bgrx[1], bgrx[0]};
    }
    // This offset assumes the rows follow the palette directly, but decodeBmp replaces it with the
    // file header's offset.
    dib.pixels = table + 4 * colours;
    return dib;
}

platform::Image readPixels(const Reader& in, const Dib& dib) {
    const std::size_t stride = rowBytes(dib.width, dib.bits);
    // The whole pixel area is checked once, so a short file is refused before the image is
    // allocated.
    in.need(dib.pixels, stride * dib.height);
    platform::Image image(dib.width, dib.height);
    const unsigned mask = (1u << dib.bits) - 1;
    for (int row = 0; row < dib.height; ++row) {
        const std::uint8_t* stored = in.need(dib.pixels + stride * row, stride);
        // Bottom-up files store the lowest row first.
        const int y = dib.topDown ? row : dib.height - 1 - row;
        for (int x = 0; x < dib.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * dib.bits;
            // Pixels are packed from the high bit down. At 4 bits, x = 0 shifts by 4 and x = 1 by
            // 0. At 1 bit, x = 3 shifts by 4.
            const unsigned shift = 8 - dib.bits - bit % 8;
            image.set(x, y, dib.palette[(stored[bit / 8] >> shift) & mask]);
        }
    }
    return image;
}

}  // namespace

platform::Image decodeBmp(std::span<const std::uint8_t> file) {
    const Reader in(file);
    // The info header follows the 14-byte file header that starts with this signature.
    if (in.u8(0) != 'B' || in.u8(1) != 'M') throw BadPicture("a built-in picture is not a bitmap");
    Dib dib = readDib(in, 14);
    dib.pixels = in.u32(10);  // the file header says where the rows start
    return readPixels(in, dib);
}

}  // namespace gfx
