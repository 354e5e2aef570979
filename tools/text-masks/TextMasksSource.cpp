#include "tools/text-masks/TextMasksSource.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "game/ScreenTexts.h"

namespace tools {

namespace {

constexpr const char* kFontFile = "VL-Gothic-Regular.ttf";

// Non-ASCII bytes as octal escapes: an octal escape never runs into the
// character after it, as a hex one can.
std::string cLiteral(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string maskBytes(const gfx::GlyphMask& mask) {
    std::string out;
    const int rowBytes = (mask.width + 7) / 8;
    for (int y = 0; y < mask.height; ++y) {
        out += "   ";
        for (int b = 0; b < rowBytes; ++b) {
            unsigned byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                if (x >= mask.width) continue;
                const std::uint8_t a = mask.at(x, y);
                if (a != 0 && a != 255) throw std::runtime_error("a text mask is not one-bit");
                if (a) byte |= 0x80u >> bit;
            }
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02x,", byte);
            out += hex;
        }
        out += "\n";
    }
    return out;
}

}  // namespace

std::optional<gfx::FontChoice> findMaskFont() {
    std::optional<gfx::FontChoice> font = gfx::findJapaneseFont();
    std::error_code error;
    if (!font || std::filesystem::canonical(font->file, error).filename() != kFontFile) return std::nullopt;
    return font;
}

std::string textMasksSource(gfx::TtfTextPainter& painter) {
    std::string out =
        "// The game's texts as VL Gothic renders them at 12 px through SDL2_ttf,\n"
        "// one bit per pixel. Made by tools/text-masks: do not edit; run\n"
        "//   build/tools/text-masks/make_text_masks systems/web/text/TextMasks.cpp\n"
        "// after changing a text (a test of the SDL build fails until then).\n\n"
        "#include \"systems/web/text/TextMasks.h\"\n\n"
        "namespace gfx {\n\nnamespace {\n\n";
    std::string table;
    int index = 0;
    for (std::string_view text : game::kScreenTexts) {
        const gfx::GlyphMask& mask = painter.mask(text);
        out += "constexpr std::uint8_t kMask" + std::to_string(index) + "[] = {\n" + maskBytes(mask) +
               "};  // " + std::to_string(mask.width) + " x " + std::to_string(mask.height) + "\n\n";
        table += "    {" + cLiteral(text) + ", " + std::to_string(mask.width) + ", " +
                 std::to_string(mask.height) + ", kMask" + std::to_string(index) + "},\n";
        ++index;
    }
    out += "constexpr TextMask kMasks[] = {\n" + table + "};\n\n}  // namespace\n\n"
           "const std::span<const TextMask> kTextMasks(kMasks);\n\n}  // namespace gfx\n";
    return out;
}

}  // namespace tools
