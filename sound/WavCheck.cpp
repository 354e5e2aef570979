/*
 * Walks a RIFF WAVE file's chunks from byte 12, checking each stated length against the bytes left
 * and the fmt chunk's channel count and rate. It accepts the file only when both a fmt and a data
 * chunk were seen.
 */
#include "sound/WavCheck.h"

#include <cstddef>

namespace sound {

namespace {

// Little-endian: bytes 10 27 at `at` with count 2 give 0x2710. Callers keep `at + count` within
// the span.
std::uint32_t little(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

bool tagAt(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (bytes[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
    }
    return true;
}

}  // namespace

bool isPlainWav(std::span<const std::uint8_t> file) {
    if (file.size() < 12 || !tagAt(file, 0, "RIFF") || !tagAt(file, 8, "WAVE")) return false;
    bool format = false;
    bool data = false;
    std::size_t at = 12;
    // A chunk header needs 8 bytes, so shorter trailing bytes end the walk. The subtraction cannot
    // wrap, since `at` never passes the size.
    while (file.size() - at >= 8) {
        const std::size_t length = little(file, at + 4, 4);
        const std::size_t body = at + 8;
        if (length > file.size() - body) return false;  // claims more than the file holds
        if (tagAt(file, at, "fmt ")) {
            if (length < 16) return false;
            const std::uint32_t channels = little(file, body + 2, 2);
            const std::uint32_t rate = little(file, body + 4, 4);
            if (channels < 1 || channels > 8 || rate < 8000 || rate > 192000) return false;
            format = true;
        } else if (tagAt(file, at, "data")) {
            data = true;
        }
        // With a 3-byte chunk at 12, the body starts at 20 and the next chunk at 24.
        at = body + length + (length & 1);  // chunks are padded to an even length
        // The pad byte can put `at` one past the end; stopping here keeps `file.size() - at` from
        // wrapping.
        if (at > file.size()) break;
    }
    return format && data;
}

}  // namespace sound
