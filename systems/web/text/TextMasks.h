#pragma once
// The game's fixed texts as one-bit masks, rendered ahead of time on Linux
// (tools/text-masks) exactly as the desktop renders them, for a side that
// has no font renderer of its own.

#include <cstdint>
#include <span>
#include <string_view>

namespace gfx {

struct TextMask {
    std::string_view text;  // UTF-8
    int width = 0;
    int height = 0;
    // Row by row, each row in (width + 7) / 8 bytes, the leftmost pixel in
    // the highest bit; a set bit is a glyph pixel.
    const std::uint8_t* bits = nullptr;

    bool at(int x, int y) const {
        const std::uint8_t byte = bits[static_cast<std::size_t>(y) * ((width + 7) / 8) + x / 8];
        return (byte >> (7 - x % 8)) & 1;
    }
};

// One mask for each of game::kScreenTexts, in that order.
extern const std::span<const TextMask> kTextMasks;

}  // namespace gfx
