#pragma once
// What the SDL side does with X11 directly: the window's caption and class
// as the desktop reads them, the X connection's descriptor for sleeping on,
// and settings the desktop publishes in the X server's resource database.
// Each does nothing (or answers nothing) when the window is not on X11.

#include <optional>
#include <string>

struct SDL_Window;

namespace platform {

// Writes WM_NAME as UTF8_STRING, so a Japanese caption reads the same under
// any locale.
void setX11WindowName(SDL_Window* window, const std::string& utf8);

// Fixes the WM_CLASS the desktop entry's StartupWMClass names; call it
// before the window is first mapped.
void setX11WindowClass(SDL_Window* window, const std::string& name);

// The descriptor of the window's X connection, or -1.
int x11ConnectionFd(SDL_Window* window);

// The value of a resource such as "Xft.dpi" (class "Xft.Dpi") on the X
// display named by DISPLAY (what xrdb loads), read once through a short
// connection of our own; nothing when there is no such display, no database
// or no such resource.
std::optional<std::string> xResource(const char* name, const char* className);

}  // namespace platform
