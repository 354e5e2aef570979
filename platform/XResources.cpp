/*
 * Opens a connection of its own to the X display. It parses the RESOURCE_MANAGER string into a
 * temporary Xrm database and looks up one resource by name and class. It copies the value out and
 * frees both the database and the connection before returning.
 */
#include "platform/XResources.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

namespace platform {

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
            // The value is copied into a string before the database that holds it is destroyed.
            if (XrmGetResource(database, name, className, &type, &value) && value.addr) {
                found = std::string(value.addr);
            }
            XrmDestroyDatabase(database);
        }
    }
    // The display is closed on every path once it has been opened.
    XCloseDisplay(display);
    return found;
}

}  // namespace platform
