#include "platform/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/DisplayLoss.h"
#include "platform/KeyMap.h"

namespace platform {

namespace {

SDL_Surface* loadIcon(std::span<const std::uint8_t> file) {
    if (file.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    return rw ? IMG_Load_RW(rw, 1) : nullptr;
}

bool isSet(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value;
}

// With no display SDL falls back to drivers that show nothing; a window
// there is only real when someone asked for that driver by name.
bool onRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string_view name(driver);
    if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    return requested && name == requested;
}

// SDL writes the X11 WM_NAME through the current locale, which garbles a
// Japanese caption under LANG=C. Written as UTF8_STRING, like _NET_WM_NAME,
// it reads the same whatever the locale.
void setX11WindowName(SDL_Window* window, const std::string& utf8) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, info.info.x11.window, XA_WM_NAME, utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XFlush(display);
}

// SDL names the X11 class after the executable or an environment variable;
// the desktop entry's StartupWMClass needs it fixed, and set before the
// window is first mapped.
void setX11WindowClass(SDL_Window* window, const std::string& name) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (name.empty() || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XClassHint* hint = XAllocClassHint();
    if (!hint) return;
    std::string resName = name, resClass = name;  // Xlib takes non-const strings
    hint->res_name = resName.data();
    hint->res_class = resClass.data();
    XSetClassHint(info.info.x11.display, info.info.x11.window, hint);
    XFree(hint);
    XFlush(info.info.x11.display);
}

}  // namespace

SdlPlatform::SdlPlatform(const WindowSpec& look) {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("SDL_VIDEODRIVER")) {
        throw NoWindow("no display found (is DISPLAY set?)");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw NoWindow(SDL_GetError());
    }
    if (!onRealDisplay()) {
        SDL_Quit();
        throw NoWindow("no display found (is DISPLAY set?)");
    }
    // On X11 the window surface lives in shared memory that the X server
    // copies on present. SDL's default puts it behind a GL renderer instead,
    // which recreates the window on first use (losing the caption set below)
    // and may tie presenting to the display's refresh.
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        endGameOnDisplayLoss();
    }
    window_ = SDL_CreateWindow(look.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               look.clientWidth, look.clientHeight, SDL_WINDOW_HIDDEN);
    if (!window_) {
        const std::string why = SDL_GetError();
        SDL_Quit();
        throw NoWindow(why);
    }
    SDL_GetWindowSurface(window_);  // made now, so present() never waits for it
    setX11WindowName(window_, look.caption);
    setX11WindowClass(window_, look.windowClass);
    if (SDL_Surface* icon = loadIcon(look.iconFile)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

SdlPlatform::~SdlPlatform() {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::showWindow() {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void SdlPlatform::present(const Image& frame) {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return;
    const int rows = frame.height() < screen->h ? frame.height() : screen->h;
    const int cols = frame.width() < screen->w ? frame.width() : screen->w;
    SDL_ConvertPixels(cols, rows, SDL_PIXELFORMAT_RGB24, frame.row(0), static_cast<int>(frame.pitch()),
                      screen->format->format, screen->pixels, screen->pitch);
    SDL_UpdateWindowSurface(window_);
    framePresented_ = true;
}

void SdlPlatform::repaint() {
    // The window surface still holds the last presented frame.
    if (framePresented_) SDL_UpdateWindowSurface(window_);
}

void SdlPlatform::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) dispatch(event);
}

void SdlPlatform::dispatch(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (handlers_) {
                handlers_->Form_KeyDown(gameKeyCode(event.key.keysym),
                                        static_cast<std::int16_t>(event.key.keysym.mod));
            }
            break;
        case SDL_KEYUP:
            if (handlers_) {
                handlers_->Form_KeyUp(gameKeyCode(event.key.keysym),
                                      static_cast<std::int16_t>(event.key.keysym.mod));
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                repaint();
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE && handlers_) {
                std::int16_t cancel = 0;
                handlers_->Form_Unload(cancel);
            }
            break;
        case SDL_QUIT:  // also what SIGTERM and Ctrl+C in the terminal become
            if (handlers_) {
                std::int16_t cancel = 0;
                handlers_->Form_Unload(cancel);
            }
            break;
        default:
            break;
    }
}

void SdlPlatform::waitForEvent(int timeoutMs) {
    if (timeoutMs > 0) SDL_WaitEventTimeout(nullptr, timeoutMs);
}

std::int64_t SdlPlatform::ticks() { return static_cast<std::int64_t>(SDL_GetTicks64()); }

void SdlPlatform::seedRandom() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    random_.seed(static_cast<std::uint64_t>(now) ^ SDL_GetPerformanceCounter());
}

double SdlPlatform::random() { return random_.next(); }

void SdlPlatform::exitProcess() {
    SDL_Quit();
    std::_Exit(0);
}

}  // namespace platform
