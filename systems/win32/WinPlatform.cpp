#include "systems/win32/WinPlatform.h"

#include <mmsystem.h>

#include <algorithm>

#include "platform/DpiScale.h"
#include "systems/win32/WinDpi.h"

namespace platform {

namespace {

// Posted by wake(); the application's own range, so no system message clashes.
constexpr UINT WakeMessage = WM_APP + 1;

// The modifier state handed to the key procedures: 1 Shift, 2 Ctrl, 4 Alt.
std::int16_t shiftState() {
    std::int16_t state = 0;
    if (GetKeyState(VK_SHIFT) < 0) state |= 1;
    if (GetKeyState(VK_CONTROL) < 0) state |= 2;
    if (GetKeyState(VK_MENU) < 0) state |= 4;
    return state;
}

void registerWindowClass(HINSTANCE instance, int iconResource, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, WinPlatform::WindowClass, &existing)) return;

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = WinPlatform::WindowClass;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (iconResource) {
        const LPCWSTR name = MAKEINTRESOURCEW(iconResource);
        wc.hIcon = static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
        wc.hIconSm = static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
    }
    if (!RegisterClassExW(&wc)) throw NoWindow("cannot register the window class");
}

// Stands in for the game before it has taken the window's events.
struct NoEvents final : WindowEvents {
    void Form_KeyDown(std::int16_t, std::int16_t) override {}
    void Form_KeyUp(std::int16_t, std::int16_t) override {}
    void Form_Unload(std::int16_t&) override {}
};

}  // namespace

WinPlatform::WinPlatform(const WinWindowSpec& look)
    : clientWidth_(look.clientWidth), clientHeight_(look.clientHeight), wantsFullscreen_(look.fullscreen) {
    if (look.gamepads) pads_ = XInputPads(loadXInputGetState());
    HINSTANCE instance = GetModuleHandleW(nullptr);
    registerWindowClass(instance, look.iconResource, &WinPlatform::windowProc);
    // Created at the standard size, then fitted to the density of the monitor
    // it actually lands on.
    const SIZE outer = outerSizeFor(clientWidth_, clientHeight_, Style, 0, StandardDpi);
    window_ = CreateWindowExW(0, WindowClass, look.caption.c_str(), Style, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx,
                              outer.cy, nullptr, nullptr, instance, this);
    if (!window_) throw NoWindow("cannot create the game window");
    fitTo(windowDpi(window_), nullptr);
    // Sleeps on the message queue end within a millisecond of their timeout,
    // not at the next 15.6 ms tick of the default timer.
    timeBeginPeriod(1);
}

WinPlatform::~WinPlatform() {
    timeEndPeriod(1);
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

void WinPlatform::fitTo(unsigned dpi, const POINT* at) {
    scale_ = dpiScale(dpi);
    if (!fullscreen_) drawScale_ = scale_;
    const int wantWidth = clientWidth_ * scale_, wantHeight = clientHeight_ * scale_;
    SIZE outer = scaledOuterSize(clientWidth_, clientHeight_, Style, 0, dpi);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!at) flags |= SWP_NOMOVE;
    SetWindowPos(window_, nullptr, at ? at->x : 0, at ? at->y : 0, outer.cx, outer.cy, flags);
    // The frame the system really drew may differ from the one computed for
    // this density (a process the system does not treat as aware of each
    // monitor's density keeps its old caption height): correct by what is left.
    RECT client;
    GetClientRect(window_, &client);
    const int dx = wantWidth - client.right, dy = wantHeight - client.bottom;
    if (dx != 0 || dy != 0) {
        outer.cx += dx;
        outer.cy += dy;
        SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

void WinPlatform::showWindow() {
    // Centred on the work area of the monitor the window belongs to.
    RECT outer;
    GetWindowRect(window_, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    // A window larger than the work area keeps its caption on screen.
    const int x = std::max<int>(work.left, work.left + (work.right - work.left - width) / 2);
    const int y = std::max<int>(work.top, work.top + (work.bottom - work.top - height) / 2);
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
    if (wantsFullscreen_) setFullscreen(true);
}

void WinPlatform::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
        const RECT& screen = monitor.rcMonitor;
        const int width = screen.right - screen.left, height = screen.bottom - screen.top;
        GetWindowRect(window_, &windowed_);
        fullscreen_ = true;
        drawScale_ = std::max(1, std::min(width / clientWidth_, height / clientHeight_));
        drawX_ = (width - clientWidth_ * drawScale_) / 2;
        drawY_ = (height - clientHeight_ * drawScale_) / 2;
        SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window_, HWND_TOP, screen.left, screen.top, width, height,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        fullscreen_ = false;
        drawScale_ = scale_;
        drawX_ = drawY_ = 0;
        SetWindowLongPtrW(window_, GWL_STYLE, Style | WS_VISIBLE);
        SetWindowPos(window_, nullptr, windowed_.left, windowed_.top, windowed_.right - windowed_.left,
                     windowed_.bottom - windowed_.top, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    // The frame again at its new place, at once, with the black around it.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void WinPlatform::present(const Image& frame) {
    // Screens that wait for a key present the same frame again and again;
    // the window already shows it and repaints it by itself, so the copy and
    // the drawing are spared.
    if (!frame_.empty() && frame == shownFrame_) return;
    shownFrame_ = frame;
    frame_.take(frame, clientHeight_);
    if (HDC dc = GetDC(window_)) {
        frame_.paint(dc, drawScale_, drawX_, drawY_);
        ReleaseDC(window_, dc);
    }
}

void WinPlatform::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    if (dc && fullscreen_) {
        // Black around the frame: the four bands the frame leaves.
        RECT client;
        GetClientRect(window_, &client);
        const int right = drawX_ + frame_.width() * drawScale_, bottom = drawY_ + frame_.height() * drawScale_;
        const RECT bands[] = {{0, 0, client.right, drawY_},
                              {0, bottom, client.right, client.bottom},
                              {0, drawY_, drawX_, bottom},
                              {right, drawY_, client.right, bottom}};
        const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        for (const RECT& band : bands) FillRect(dc, &band, black);
        if (frame_.empty()) FillRect(dc, &client, black);
    }
    if (dc) frame_.paint(dc, drawScale_, drawX_, drawY_);
    EndPaint(window_, &ps);
}

void WinPlatform::pumpEvents() {
    pads_.poll(clock_.milliseconds(), game(), keys_);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            closeRequested();
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void WinPlatform::waitForEvent(int timeoutMs) {
    const int asked = sleepMargin_.request(timeoutMs);
    if (asked <= 0) return;
    const std::int64_t start = clock_.rawCount();
    // MWMO_INPUTAVAILABLE: also wake for input that a peek has seen but left.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(asked), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_TIMEOUT) sleepMargin_.observe(asked, clock_.millisecondsSince(start));
}

void WinPlatform::restPast(std::int64_t tick) {
    // The whole wait in one sleep, with no margin taken off: it may end a
    // millisecond or two late, but never leaves the caller polling.
    const std::int64_t ms = tick + 1 - clock_.milliseconds();
    if (ms <= 0) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<std::int64_t>(ms, INFINITE - 1)),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void WinPlatform::wake() const { PostMessageW(window_, WakeMessage, 0, 0); }

std::int64_t WinPlatform::ticks() { return clock_.milliseconds(); }

void WinPlatform::seedRandom() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t wall = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    random_.seed(wall ^ static_cast<std::uint64_t>(clock_.rawCount()));
}

double WinPlatform::random() { return random_.next(); }

void WinPlatform::exitProcess() { ExitProcess(0); }

WindowEvents& WinPlatform::game() {
    static NoEvents nobody;
    return handlers_ ? *handlers_ : nobody;
}

// F11 and Alt+Enter switch between the window and fullscreen; they are never
// the game's keys, their releases and Alt+Enter's character included.
bool WinPlatform::switchesFullscreen(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool withAlt = (lParam & (1 << 29)) != 0;
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            if (wParam != VK_F11 && !(wParam == VK_RETURN && withAlt)) return false;
            const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            const bool repeat = (lParam & (1 << 30)) != 0;
            if (down && !repeat) setFullscreen(!fullscreen_);
            return true;
        }
        case WM_SYSCHAR:  // Alt+Enter's character would only beep
            return wParam == '\r';
        default:
            return false;
    }
}

void WinPlatform::closeRequested() {
    if (!handlers_) return;
    std::int16_t cancel = 0;
    handlers_->Form_Unload(cancel);
    // The game ends the process in there; the window stays until it does.
}

LRESULT CALLBACK WinPlatform::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<WinPlatform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->window_) return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT WinPlatform::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (switchesFullscreen(message, wParam, lParam)) return 0;
    switch (message) {
        // The virtual-key code names the key itself, so it is the game's key
        // code: 'P' and 'Q' whatever Shift and Caps Lock do.
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:  // with Alt held, or F10
        case WM_SYSKEYUP: {
            const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            if (handlers_) {
                const auto code = static_cast<std::int16_t>(wParam);
                if (down) {
                    keys_.keyDown(*handlers_, code, shiftState());
                } else {
                    keys_.keyUp(*handlers_, code, shiftState());
                }
            }
            // Alt+F4 and Alt+Space still work.
            if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) break;
            return 0;
        }
        case WM_SYSCOMMAND:
            // Alt pressed and released alone would open the system menu's
            // modal loop, freezing the game until Escape.
            if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) return 0;
            break;
        case WM_CLOSE:
            closeRequested();
            return 0;
        case WakeMessage:
            if (wakeHook_) wakeHook_();
            return 0;
        case WM_ENDSESSION:  // logging off: stop the tune like a close does
            if (wParam) closeRequested();
            return 0;
        case WM_PAINT:
            paint();
            return 0;
        case WM_SETCURSOR:
            if (fullscreen_ && LOWORD(lParam) == HTCLIENT) {
                SetCursor(nullptr);  // no pointer over the fullscreen game
                return TRUE;
            }
            break;
        case WM_ERASEBKGND:
            if (!frame_.empty()) return 1;  // the frame covers it all
            break;
        // Moving to a monitor of another density: the system first asks for
        // the size there (the playfield at that density's whole-number
        // scale), then suggests a rectangle of that size placed so the window
        // keeps its place, which is taken as it is.
        case WM_GETDPISCALEDSIZE: {
            auto* size = reinterpret_cast<SIZE*>(lParam);
            *size = scaledOuterSize(clientWidth_, clientHeight_, Style, 0, static_cast<unsigned>(wParam));
            askedForDpi_ = static_cast<unsigned>(wParam);
            return TRUE;
        }
        case WM_DPICHANGED: {
            const unsigned dpi = LOWORD(wParam);
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            if (askedForDpi_ == dpi) {
                scale_ = dpiScale(dpi);
                if (!fullscreen_) drawScale_ = scale_;
                SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                             suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            } else {
                // Systems that do not ask first suggest the old size scaled by
                // the ratio of densities: only its corner is taken.
                const POINT at{suggested->left, suggested->top};
                fitTo(dpi, &at);
            }
            askedForDpi_ = 0;
            InvalidateRect(window_, nullptr, TRUE);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace platform
