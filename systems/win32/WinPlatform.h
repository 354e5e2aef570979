#pragma once
// The real platform on Windows: one Win32 window drawn with GDI, its message
// queue, the performance counter's clock, a clock-seeded random source and
// ExitProcess.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/Platform.h"
#include "platform/PlayerKeys.h"
#include "platform/SleepMargin.h"
#include "platform/UnitRandom.h"
#include "systems/win32/DibFrame.h"
#include "systems/win32/QpcClock.h"
#include "systems/win32/XInputPads.h"

namespace platform {

struct WinWindowSpec {
    std::wstring caption;
    int clientWidth = 0;   // at 96 dots per inch; larger displays enlarge it
    int clientHeight = 0;
    int iconResource = 0;  // in the program file; 0 for the system's default icon
    // Shown fullscreen from the start (the window's place is kept for later).
    bool fullscreen = false;
    // Gamepads through XInput beside the keyboard.
    bool gamepads = true;
};

// Thrown when the window cannot be created.
struct NoWindow : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class WinPlatform final : public Platform {
public:
    // The window class every game window is registered under.
    static constexpr const wchar_t* WindowClass = L"petaricons";
    // Fixed thin border, caption, system menu and minimize box; no maximize.
    static constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

    explicit WinPlatform(const WinWindowSpec& look);
    ~WinPlatform() override;
    WinPlatform(const WinPlatform&) = delete;
    WinPlatform& operator=(const WinPlatform&) = delete;

    void setWindowEvents(WindowEvents* handlers) override { handlers_ = handlers; }
    void showWindow() override;
    void present(const Image& frame) override;
    void pumpEvents() override;
    void waitForEvent(int timeoutMs) override;
    void restPast(std::int64_t tick) override;
    std::int64_t ticks() override;
    void seedRandom() override;
    double random() override;
    [[noreturn]] void exitProcess() override;

    // Wakes the game's thread from any other thread: a message posted to
    // the window, on which the pump runs the wake hook (the game's thread's
    // own, like a key press).
    void wake() const;
    void setWakeHook(std::function<void()> hook) { wakeHook_ = std::move(hook); }

    HWND window() const { return window_; }
    // Screen pixels per playfield pixel (1 at 96 dots per inch).
    int scale() const { return scale_; }

    // Between the window and fullscreen: a borderless window covering its
    // monitor, the frame at the largest whole factor that fits, centred on
    // black, the pointer hidden over it.
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

    // Reads the pads through this function instead of XInput's (a stand-in).
    void setPadReader(XInputGetStateFn getState) { pads_ = XInputPads(getState); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void closeRequested();
    void paint();
    bool switchesFullscreen(UINT message, WPARAM wParam, LPARAM lParam);
    WindowEvents& game();
    // Sizes the window for its client area at this density, keeping its
    // top-left corner where `at` says (or where it is).
    void fitTo(unsigned dpi, const POINT* at);

    HWND window_ = nullptr;
    WindowEvents* handlers_ = nullptr;
    std::function<void()> wakeHook_;
    int clientWidth_;
    int clientHeight_;
    int scale_ = 1;
    unsigned askedForDpi_ = 0;  // the density the system last asked the size for
    bool fullscreen_ = false;
    bool wantsFullscreen_ = false;
    int drawScale_ = 1, drawX_ = 0, drawY_ = 0;  // where the frame is drawn
    RECT windowed_{};                           // the window's place before fullscreen
    PlayerKeys keys_;
    XInputPads pads_{nullptr};
    DibFrame frame_;
    Image shownFrame_;  // the frame frame_ was taken from
    QpcClock clock_;
    SleepMargin sleepMargin_;
    UnitRandom random_;
};

}  // namespace platform
