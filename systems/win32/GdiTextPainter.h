#pragma once
// The playfield's text through GDI: each distinct line is drawn once,
// unsmoothed, into a memory bitmap and kept as a one-bit coverage mask, the
// way the Linux build keeps its one-bit glyphs.

#include <windows.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "gfx/GlyphMask.h"
#include "gfx/TextPainter.h"

namespace gfx {

// The Japanese UI fonts in order of preference; VL Gothic is what a Linux
// host lends to Wine.
inline constexpr const wchar_t* JapaneseFaces[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic", L"MS Gothic",
                                                  L"VL Gothic"};

// The first of JapaneseFaces that is installed, or empty if none is.
std::wstring firstInstalledJapaneseFace();

class GdiTextPainter final : public TextPainter {
public:
    // Character height in pixels, as the Linux build's 12 px font.
    static constexpr int PixelSize = 12;

    // face: a font family name; empty lets the system pick a Japanese font.
    explicit GdiTextPainter(const std::wstring& face, int pixelSize = PixelSize);
    ~GdiTextPainter() override;
    GdiTextPainter(const GdiTextPainter&) = delete;
    GdiTextPainter& operator=(const GdiTextPainter&) = delete;

    void paint(platform::Image& target, int x, int y, std::string_view utf8, platform::Rgb colour) override;

    int lineHeight() const { return lineHeight_; }
    // The coverage of one line, rendered on first use.
    const GlyphMask& mask(std::string_view utf8);

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    GlyphMask render(std::string_view utf8) const;

    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
    int lineHeight_ = 0;
    std::unordered_map<std::string, GlyphMask, StringHash, std::equal_to<>> cache_;
};

}  // namespace gfx
