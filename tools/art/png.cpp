// A minimal PNG writer: one IHDR, PLTE, IDAT and IEND chunk, the image data
// in a zlib stream of stored (uncompressed) deflate blocks.
#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

#include "image.hpp"

namespace art {

namespace {

std::uint32_t crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::string& bytes) {
    std::uint32_t a = 1, b = 0;
    for (unsigned char v : bytes) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// Big-endian, as PNG and zlib want their numbers.
void be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void chunk(std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    be32(out, crc32(body));
}

std::string zlib_stored(const std::string& raw) {
    std::string z = {'\x78', '\x01'};  // deflate, 32 KiB window, no preset dictionary
    constexpr std::size_t max_block = 65535;
    std::size_t pos = 0;
    do {
        const std::size_t len = std::min(max_block, raw.size() - pos);
        const bool last = pos + len == raw.size();
        z.push_back(last ? '\x01' : '\x00');
        z.push_back(static_cast<char>(len & 0xFF));
        z.push_back(static_cast<char>(len >> 8));
        z.push_back(static_cast<char>(~len & 0xFF));
        z.push_back(static_cast<char>((~len >> 8) & 0xFF));
        z.append(raw, pos, len);
        pos += len;
    } while (pos < raw.size());
    be32(z, adler32(raw));
    return z;
}

}  // namespace

void write_png4(const std::string& path, const Indexed& img, const Palette& pal) {
    std::string header;
    be32(header, static_cast<std::uint32_t>(img.width()));
    be32(header, static_cast<std::uint32_t>(img.height()));
    header += {'\x04', '\x03', '\x00', '\x00', '\x00'};  // 4 bits, palette, deflate, no filter, no interlace
    std::string plte;
    for (const Rgb& c : pal) plte += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    std::string raw;
    for (int y = 0; y < img.height(); ++y) {
        raw.push_back('\0');  // filter: none
        for (int x = 0; x < img.width(); x += 2)
            raw.push_back(static_cast<char>(img.at(x, y) << 4 | img.at(x + 1, y)));
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "PLTE", plte);
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", "");
    std::ofstream f(path, std::ios::binary);
    f.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace art
