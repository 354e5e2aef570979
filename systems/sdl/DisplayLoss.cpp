#include "systems/sdl/DisplayLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace platform {

namespace {

// Runs inside Xlib with the connection already dead: nothing here may touch
// the display, allocate or take a lock, so it writes and ends the process.
int onDisplayLost(Display*) {
    static constexpr char kLine[] = "petaricons: lost the connection to the display\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    _exit(1);
}

}  // namespace

void endGameOnDisplayLoss() { XSetIOErrorHandler(onDisplayLost); }

}  // namespace platform
