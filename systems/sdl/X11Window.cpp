#include "systems/sdl/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

namespace platform {

namespace {

bool x11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

// SDL writes the X11 WM_NAME through the current locale, which garbles a
// Japanese caption under LANG=C. Written as UTF8_STRING, like _NET_WM_NAME,
// it reads the same whatever the locale.
void setX11WindowName(SDL_Window* window, const std::string& utf8) {
    SDL_SysWMinfo info;
    if (!x11Info(window, info)) return;
    Display* display = info.info.x11.display;
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, info.info.x11.window, XA_WM_NAME, utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XFlush(display);
}

// SDL names the X11 class after the executable or an environment variable;
// the desktop entry's StartupWMClass needs it fixed.
void setX11WindowClass(SDL_Window* window, const std::string& name) {
    SDL_SysWMinfo info;
    if (name.empty() || !x11Info(window, info)) return;
    XClassHint* hint = XAllocClassHint();
    if (!hint) return;
    std::string resName = name, resClass = name;  // Xlib takes non-const strings
    hint->res_name = resName.data();
    hint->res_class = resClass.data();
    XSetClassHint(info.info.x11.display, info.info.x11.window, hint);
    XFree(hint);
    XFlush(info.info.x11.display);
}

int x11ConnectionFd(SDL_Window* window) {
    SDL_SysWMinfo info;
    return x11Info(window, info) ? ConnectionNumber(info.info.x11.display) : -1;
}

std::optional<std::string> xResource(const char* name, const char* className) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    std::optional<std::string> found;
    // The RESOURCE_MANAGER property of the root window, as it stood when we connected.
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(database, name, className, &type, &value) && value.addr) {
                found = std::string(value.addr);
            }
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return found;
}

}  // namespace platform
