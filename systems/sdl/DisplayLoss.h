#pragma once
// What happens when the X server goes away under a running game: Xlib's own
// handler prints a message of several lines (which depends on how the
// connection broke) and then runs the process's exit handlers, which may wait
// on the audio thread. The game says so in one line instead and ends at once
// with status 1.

namespace platform {

// Installs the handler for every X display connection of the process.
void endGameOnDisplayLoss();

}  // namespace platform
