// How soon the screen shows the game after F11, on the real X window: from
// the key sent to the window until the X server's screen shows the frame at
// its new place (fullscreen, then back in the window), while the game pumps
// as its waits do. The screen is read back through a connection of our own.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
    Display* x = XOpenDisplay(nullptr);
    ~Probe() {
        if (x) XCloseDisplay(x);
    }
    unsigned long pixel(int px, int py) {
        XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0ul;
        const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return value;
    }
    void pressF11(Window window) {
        for (int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = x;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(x);
            event.xkey.same_screen = True;
            event.xkey.keycode = XKeysymToKeycode(x, XK_F11);
            XSendEvent(x, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
        XFlush(x);
    }
};

unsigned long rgb(platform::Rgb c) { return (unsigned long)c.r << 16 | (unsigned long)c.g << 8 | c.b; }

void FullscreenToggle(benchmark::State& state) {
    platform::SdlPlatform window(gfx::form1Window());
    Probe probe;
    if (!probe.x) {
        state.SkipWithError("no X display");
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.window(), &info) || info.subsystem != SDL_SYSWM_X11) {
        state.SkipWithError("not an X11 window");
        return;
    }
    window.showWindow();
    // A frame whose corner pixel no other picture on the screen shares.
    platform::Image frame = gfx::fieldPicture();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) frame.set(x, y, {250, 10, 200});
    window.present(frame);
    const auto settle = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < settle) window.pumpEvents();

    SDL_Rect screen{};
    SDL_GetDisplayBounds(0, &screen);
    const int factor = std::min(screen.w / 400, screen.h / 297);
    const int fullX = (screen.w - 400 * factor) / 2, fullY = (screen.h - 297 * factor) / 2;
    int winX = 0, winY = 0;
    SDL_GetWindowPosition(window.window(), &winX, &winY);
    const unsigned long corner = rgb(frame.at(0, 0));

    std::vector<double> in, out;
    for (auto _ : state) {
        for (bool going : {true, false}) {
            // Where the frame's corner shows once the switch is done.
            const int px = going ? fullX : winX, py = going ? fullY : winY;
            const auto start = Clock::now();
            probe.pressF11(info.info.x11.window);
            const auto give_up = start + std::chrono::seconds(2);
            while (probe.pixel(px, py) != corner && Clock::now() < give_up) window.pumpEvents();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            (going ? in : out).push_back(ms);
            const auto rest = Clock::now() + std::chrono::milliseconds(50);
            while (Clock::now() < rest) window.pumpEvents();
        }
    }
    auto report = [&state](const char* name, std::vector<double>& ms) {
        std::sort(ms.begin(), ms.end());
        state.counters[std::string(name) + "_median_ms"] = ms[ms.size() / 2];
        state.counters[std::string(name) + "_worst_ms"] = ms.back();
    };
    report("to_fullscreen", in);
    report("to_window", out);
    state.counters["factor"] = factor;
}

BENCHMARK(FullscreenToggle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
