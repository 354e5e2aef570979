/*
 * Gives a window's density and the outer size for a wanted client area. It uses the per-monitor
 * user32 calls where the system exports them and the desktop-wide calls otherwise. Each function
 * pointer is looked up once, on first use.
 */
#include "systems/win32/WinDpi.h"

#include "platform/DpiScale.h"

namespace platform {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Fn>
Fn user32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // GetModuleHandleW loads nothing: an unloaded module or a missing export gives null, which the
    // callers test.
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

unsigned windowDpi(HWND window) {
    static const auto forWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (forWindow && window) {
        // A zero answer falls through to the desktop-wide density.
        if (const UINT dpi = forWindow(window)) return dpi;
    }
    // Older systems: the one density the whole desktop has.
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : StandardDpi;
}

SIZE outerSizeFor(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, unsigned dpi) {
    static const auto adjustForDpi = user32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, clientWidth, clientHeight};
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, dpi)) {
        // The rectangle is reset before the older call, which adjusts it in place.
        rect = {0, 0, clientWidth, clientHeight};
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    return {rect.right - rect.left, rect.bottom - rect.top};
}

SIZE scaledOuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, unsigned dpi) {
    // The client area is multiplied by the whole-number scale before framing: 400 x 297 at scale 2
    // asks for 800 x 594.
    const int scale = dpiScale(dpi);
    return outerSizeFor(clientWidth * scale, clientHeight * scale, style, exStyle, dpi);
}

}  // namespace platform
