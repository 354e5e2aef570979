// Paths as 8-bit text in the system code page, for winmm's ...A calls. A
// folder whose name that code page cannot spell is given by its short (8.3)
// form instead.

#include "systems/win32/SystemCodePagePath.h"

#include <windows.h>

namespace platform {

namespace {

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

bool toCodePage(const std::wstring& wide, unsigned codePage, std::string& out, WideToMultiByte convert) {
    if (wide.empty()) return false;
    const int length = static_cast<int>(wide.size());
    // UTF-8 spells every character, and takes neither the best-fit flag nor
    // a "default character used" answer: with them the call fails. Text that
    // is not valid UTF-16 (a lone surrogate) fails instead of being altered.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    BOOL* usedDefault = utf8 ? nullptr : &lossy;
    const int size = convert(codePage, flags, wide.data(), length, nullptr, 0, nullptr, usedDefault);
    if (size <= 0 || lossy) return false;
    out.assign(static_cast<std::size_t>(size), '\0');
    return convert(codePage, flags, wide.data(), length, out.data(), size, nullptr, nullptr) == size;
}

std::string systemCodePagePath(const std::wstring& wide) {
    const unsigned codePage = GetACP();
    std::string out;
    if (toCodePage(wide, codePage, out)) return out;
    if (toCodePage(shortForm(wide), codePage, out)) return out;
    return {};
}

}  // namespace platform
