// Paths as 8-bit text in the system code page, for winmm's ...A calls. A
// folder whose name that code page cannot spell is given by its short (8.3)
// form instead.

#include "systems/win32/SystemCodePagePath.h"

#include <windows.h>

namespace platform {

namespace {

// The wide path in the system code page, or nothing when a character of
// it has no exact spelling there.
bool toSystemCodePage(const std::wstring& wide, std::string& out) {
    if (wide.empty()) return false;
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy) return false;
    out.assign(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                        nullptr, nullptr);
    return true;
}

std::wstring shortForm(const std::wstring& wide) {
    const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring out(size, L'\0');
    const DWORD written = GetShortPathNameW(wide.c_str(), out.data(), size);
    if (written == 0 || written >= size) return {};
    out.resize(written);
    return out;
}

}  // namespace

std::string systemCodePagePath(const std::wstring& wide) {
    std::string out;
    if (toSystemCodePage(wide, out)) return out;
    if (toSystemCodePage(shortForm(wide), out)) return out;
    return {};
}

}  // namespace platform
