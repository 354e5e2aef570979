/*
 * Draws UTF-8 lines through GDI as coverage masks. A memory device context holds one unsmoothed
 * font for the painter's whole life. Each new line is drawn once into a 32-bit bitmap, reduced to
 * 0 or 255 per pixel, cached, and handed to paintMask. firstInstalledJapaneseFace asks GDI to
 * enumerate each preferred family in turn.
 */
#include "systems/win32/GdiTextPainter.h"
#include "systems/win32/Widen.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace gfx {

namespace {

int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

bool installed(HDC dc, const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // Copying at most LF_FACESIZE - 1 characters leaves the zeroed last slot as the terminator.
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, noteFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

std::wstring firstInstalledJapaneseFace() {
    HDC dc = GetDC(nullptr);
    std::wstring chosen;
    for (const wchar_t* face : JapaneseFaces) {
        if (installed(dc, face)) {
            chosen = face;
            break;
        }
    }
    ReleaseDC(nullptr, dc);
    return chosen;
}

GdiTextPainter::GdiTextPainter(const std::wstring& face, int pixelSize) {
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) throw std::runtime_error("cannot make a drawing context for text");
    // A negative height asks for the character height, as a pixel size does.
    // Without a face named, asking for the Japanese character set lets the
    // font mapper pick whatever font there is that has kana and kanji.
    const BYTE charset = face.empty() ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
    font_ = CreateFontW(-pixelSize, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        face.empty() ? nullptr : face.c_str());
    // If the font cannot be made, the stock GUI font is selected, so text still has metrics. The
    // font that was selected before is kept so that the destructor can put it back before deleting
    // ours.
    previousFont_ = SelectObject(dc_, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    // Every rendered mask is at least this tall.
    lineHeight_ = metrics.tmHeight;
}

GdiTextPainter::~GdiTextPainter() {
    SelectObject(dc_, previousFont_);
    if (font_) DeleteObject(font_);
    DeleteDC(dc_);
}

const GlyphMask& GdiTextPainter::mask(std::string_view utf8) {
    // The transparent hash and equal_to<> let a string_view find an entry without copying. Only a
    // miss stores an owned key, and the reference returned stays valid as more lines are added.
    if (auto found = cache_.find(utf8); found != cache_.end()) return found->second;
    return cache_.emplace(std::string(utf8), render(utf8)).first->second;
}

void GdiTextPainter::paint(platform::Image& target, int x, int y, std::string_view utf8, platform::Rgb colour) {
    if (utf8.empty()) return;
    paintMask(target, x, y, mask(utf8), colour);
}

// White on black in a 32-bit memory bitmap; any lit pixel is a glyph pixel.
GlyphMask GdiTextPainter::render(std::string_view utf8) const {
    GlyphMask mask;
    const std::wstring text = platform::widen(utf8);
    SIZE extent{};
    // Empty text, a failed measurement or a zero width give an empty mask, which is cached like
    // any other.
    if (text.empty() || !GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &extent) ||
        extent.cx <= 0) {
        return mask;
    }
    const int width = extent.cx, height = std::max<int>(extent.cy, lineHeight_);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return mask;
    HGDIOBJ previous = SelectObject(dc_, bitmap);
    // Clearing to black makes any lit pixel left afterwards a glyph pixel.
    std::memset(bits, 0, static_cast<std::size_t>(width) * height * 4);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(255, 255, 255));
    TextOutW(dc_, 0, 0, text.c_str(), static_cast<int>(text.size()));
    // GdiFlush makes TextOutW finish writing before the bits are read.
    GdiFlush();

    mask.width = width;
    mask.height = height;
    mask.coverage.resize(static_cast<std::size_t>(width) * height);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < mask.coverage.size(); ++i) mask.coverage[i] = (pixels[i] & 0xFFFFFF) ? 255 : 0;

    SelectObject(dc_, previous);
    DeleteObject(bitmap);
    return mask;
}

}  // namespace gfx
