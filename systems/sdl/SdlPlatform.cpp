#include "systems/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/DisplayScale.h"
#include "platform/ScaledCopy.h"
#include "systems/sdl/DisplayLoss.h"
#include "systems/sdl/KeyMap.h"
#include "systems/sdl/SdlPads.h"
#include "systems/sdl/X11Window.h"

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

std::optional<std::string_view> environment(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// The desktop's scale, lowered until the enlarged window fits the screen.
int chooseScale(const WindowSpec& look) {
    if (look.scale > 0) return look.scale;
    std::optional<std::string> xftDpi;
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") xftDpi = xResource("Xft.dpi", "Xft.Dpi");
    const int wanted = desktopScale(xftDpi, environment("GDK_SCALE"));
    SDL_Rect area{};
    if (wanted == 1 || SDL_GetDisplayUsableBounds(0, &area) != 0) return wanted;
    return fittingScale(wanted, look.clientWidth, look.clientHeight, area.w, area.h);
}

// Stands in for the game before it has taken the window's events.
struct NoEvents final : WindowEvents {
    void Form_KeyDown(std::int16_t, std::int16_t) override {}
    void Form_KeyUp(std::int16_t, std::int16_t) override {}
    void Form_Unload(std::int16_t&) override {}
};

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
    scale_ = chooseScale(look);
    drawScale_ = scale_;
    clientWidth_ = look.clientWidth;
    clientHeight_ = look.clientHeight;
    wantsFullscreen_ = look.fullscreen;
    window_ = SDL_CreateWindow(look.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               look.clientWidth * scale_, look.clientHeight * scale_, SDL_WINDOW_HIDDEN);
    if (!window_) {
        const std::string why = SDL_GetError();
        SDL_Quit();
        throw NoWindow(why);
    }
    SDL_GetWindowSurface(window_);  // made now, so present() never waits for it
    setX11WindowName(window_, look.caption);
    setX11WindowClass(window_, look.windowClass);
    displayFd_ = x11ConnectionFd(window_);
    if (SDL_Surface* icon = loadIcon(look.iconFile)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    if (look.gamepads) pads_ = std::make_unique<SdlPads>();
}

SdlPlatform::~SdlPlatform() {
    pads_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::showWindow() {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    if (wantsFullscreen_) setFullscreen(true);
}

// Fullscreen is a borderless window covering its display, not SDL's own
// fullscreen: that one waits up to 100 ms for a window manager's answer on
// every switch and, with none, never gives the window its size back.
void SdlPlatform::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        drawScale_ = std::max(1, std::min(bounds.w / clientWidth_, bounds.h / clientHeight_));
        drawX_ = (bounds.w - clientWidth_ * drawScale_) / 2;
        drawY_ = (bounds.h - clientHeight_ * drawScale_) / 2;
        SDL_ShowCursor(SDL_DISABLE);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, clientWidth_ * scale_, clientHeight_ * scale_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        drawScale_ = scale_;
        drawX_ = drawY_ = 0;
        SDL_ShowCursor(SDL_ENABLE);
    }
    fullscreen_ = on;
    blackPending_ = on;
    // The last frame again, at once, on the window's new surface.
    const bool shown = framePresented_;
    framePresented_ = false;
    if (shown) present(shownFrame_);
}

void SdlPlatform::present(const Image& frame) {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return;
    // Screens that wait for a key present the same frame again and again;
    // the window already shows it, so the copy and the trip to the X server
    // are spared. A new window surface is always drawn.
    if (framePresented_ && screen == shownSurface_ && frame == shownFrame_) return;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
    if (blackPending_) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        blackPending_ = false;
    }
    copyToSurface(frame, screen);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    SDL_UpdateWindowSurface(window_);
    framePresented_ = true;
    shownSurface_ = screen;
    shownFrame_ = frame;
}

void SdlPlatform::copyToSurface(const Image& frame, SDL_Surface* screen) {
    const int scale = drawScale_;
    const int rows = std::min({frame.height(), clientHeight_, (screen->h - drawY_) / scale});
    const int cols = std::min({frame.width(), clientWidth_, (screen->w - drawX_) / scale});
    if (rows <= 0 || cols <= 0) return;
    const SDL_PixelFormat& format = *screen->format;
    std::uint8_t* const origin = static_cast<std::uint8_t*>(screen->pixels) +
                                 static_cast<std::ptrdiff_t>(drawY_) * screen->pitch +
                                 static_cast<std::ptrdiff_t>(drawX_) * format.BytesPerPixel;
    if (format.BytesPerPixel == 4) {
        const PixelLayout layout{format.Rshift, format.Gshift, format.Bshift, format.Amask};
        copyScaled(frame, cols, rows, scale, layout, origin, static_cast<std::size_t>(screen->pitch));
        return;
    }
    // Rare: scale into 32-bit pixels first, then let SDL convert them.
    const int width = cols * scale, height = rows * scale;
    staging_.resize(static_cast<std::size_t>(width) * height);
    copyScaled(frame, cols, rows, scale, PixelLayout{}, reinterpret_cast<std::uint8_t*>(staging_.data()),
               static_cast<std::size_t>(width) * 4);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, staging_.data(), width * 4, format.format, origin,
                      screen->pitch);
}

void SdlPlatform::repaint() {
    // The window surface still holds the last presented frame.
    if (framePresented_) SDL_UpdateWindowSurface(window_);
}

void SdlPlatform::pumpEvents() {
    if (pumpHook_) pumpHook_();
    if (pads_) pads_->poll(std::chrono::steady_clock::now(), game(), keys_);
    SDL_Event event;
    while (SDL_PollEvent(&event)) dispatch(event);
}

WindowEvents& SdlPlatform::game() {
    static NoEvents nobody;
    return handlers_ ? *handlers_ : nobody;
}

// F11 and Alt+Enter switch between the window and fullscreen; they are never
// the game's keys, their releases included.
bool SdlPlatform::switchesFullscreen(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const SDL_Keysym& key = event.key.keysym;
    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    if (key.sym != SDLK_F11 && !(enter && (key.mod & KMOD_ALT))) return false;
    if (event.type == SDL_KEYDOWN && !event.key.repeat) setFullscreen(!fullscreen_);
    return true;
}

void SdlPlatform::dispatch(const SDL_Event& event) {
    if (switchesFullscreen(event) || (pads_ && pads_->handle(event, game(), keys_))) return;
    switch (event.type) {
        case SDL_KEYDOWN:
            if (handlers_) {
                keys_.keyDown(*handlers_, gameKeyCode(event.key.keysym),
                              static_cast<std::int16_t>(event.key.keysym.mod));
            }
            break;
        case SDL_KEYUP:
            if (handlers_) {
                keys_.keyUp(*handlers_, gameKeyCode(event.key.keysym),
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

void SdlPlatform::waitForEventUntil(std::int64_t tick) {
    using namespace std::chrono;
    const steady_clock::time_point edge = tickZero_ + milliseconds(tick);
    // SDL sleeps whole milliseconds (here at most a second at a time), so it
    // takes the wait only up to the last millisecond or two; the rest is
    // timed to the nanosecond.
    for (;;) {
        const steady_clock::duration left = edge - steady_clock::now();
        if (left < milliseconds(2)) break;
        const auto ms = std::min<std::int64_t>(duration_cast<milliseconds>(left).count() - 1, 1000);
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(ms))) return;  // an event is pending
    }
    waitOnDisplayUntil(edge);
}

// Sleeps until the edge or until the X connection has something to read.
void SdlPlatform::waitOnDisplayUntil(std::chrono::steady_clock::time_point edge) {
    using namespace std::chrono;
    const auto left = duration_cast<nanoseconds>(edge - steady_clock::now()).count();
    if (left <= 0) return;
    if (displayFd_ < 0) {
        const auto at = duration_cast<nanoseconds>(edge.time_since_epoch()).count();
        const timespec until{static_cast<time_t>(at / 1'000'000'000), static_cast<long>(at % 1'000'000'000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
        return;
    }
    SDL_PumpEvents();  // what Xlib has already read would not wake the poll
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    pollfd display{displayFd_, POLLIN, 0};
    const timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    ppoll(&display, 1, &timeout, nullptr);
}

std::int64_t SdlPlatform::ticks() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - tickZero_).count();
}

void SdlPlatform::seedRandom() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    random_.seed(static_cast<std::uint64_t>(now) ^ SDL_GetPerformanceCounter());
}

double SdlPlatform::random() { return random_.next(); }

void SdlPlatform::exitProcess() {
    // Nothing of SDL is torn down: the audio device's open or close may be
    // under way on another thread (or hung there), and that thread posts
    // its wake-up to SDL's event queue. The window and the device go with
    // the process.
    std::_Exit(0);
}

}  // namespace platform
