// The program's folder on Windows, as 8-bit text in the system code page:
// it is handed to winmm's ...A calls. A folder whose name that code page
// cannot spell is given by its short (8.3) form instead.

#include "platform/ExecutableDir.h"
#include "platform/SystemCodePagePath.h"

#include <windows.h>

#include <string>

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

std::string executableDir() {
    std::wstring exe(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (length == 0) return {};
        if (length < exe.size()) {
            exe.resize(length);
            break;
        }
        exe.resize(exe.size() * 2);  // cut short: try a larger buffer
    }
    const std::size_t slash = exe.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return systemCodePagePath(exe.substr(0, slash));
}

}  // namespace platform
