#pragma once
// The one seam between the game and the machine: the window, its events,
// the clock, the random source and the process exit. The game talks only to
// this interface; SdlPlatform runs it for real, ScriptedPlatform in tests.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/Image.h"

namespace platform {

// The window's event procedures. They run only inside pumpEvents().
class WindowEvents {
public:
    virtual void Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift) = 0;
    virtual void Form_KeyUp(std::int16_t KeyCode, std::int16_t Shift) = 0;
    virtual void Form_Unload(std::int16_t& Cancel) = 0;

protected:
    ~WindowEvents() = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Who receives the window's key and close events.
    virtual void setWindowEvents(WindowEvents* handlers) = 0;

    // Makes the (hidden until now) window visible, centred on the screen.
    virtual void showWindow() = 0;

    // The window shows a copy of this frame from now on, repainting it by
    // itself when uncovered. Only the rows the client area has are shown.
    virtual void present(const Image& frame) = 0;

    // Dispatches every pending window event to its procedure, in order, and
    // returns when none is left. Never blocks. May not return at all when a
    // close request ends the process inside it.
    virtual void pumpEvents() = 0;

    // Sleeps until a window event is pending or timeoutMs milliseconds have
    // passed, whichever comes first; dispatches nothing. May wake early.
    virtual void waitForEvent(int timeoutMs) = 0;

    // Sleeps until a window event is pending or the tick counter reads
    // tick, whichever comes first; dispatches nothing. May wake early. A
    // platform that knows where its counter's edges fall wakes right at the
    // edge; this one sleeps whole milliseconds and ends a little before it.
    virtual void waitForEventUntil(std::int64_t tick) {
        const std::int64_t ms = tick - ticks();
        if (ms > 1) waitForEvent(static_cast<int>(std::min<std::int64_t>(ms - 1, INT_MAX)));
    }

    // Sleeps until a window event is pending or the tick counter has passed
    // tick, whichever comes first; dispatches nothing. For screens whose
    // frames may end a little late: it may overrun by the system's timer,
    // and leaves no last millisecond to poll. By default it is
    // waitForEventUntil(tick + 1), for a platform whose sleeps cost nothing
    // to make exact.
    virtual void restPast(std::int64_t tick) { waitForEventUntil(tick + 1); }

    // Sleeps for a screen that stays as it is until the player or the room
    // does something: until a window event is pending, or, where some input
    // comes without events (pads read by polling), until the tick counter
    // has passed tick, so that they are read once a frame. By default
    // restPast(tick), for a platform whose every input is such.
    virtual void restUntilInput(std::int64_t tick) { restPast(tick); }

    // Monotonic milliseconds; 64 bits wide, so it never wraps.
    virtual std::int64_t ticks() = 0;

    // Seeds the random source from the clock. The game does this once.
    virtual void seedRandom() = 0;

    // A number uniform in [0, 1); never 1.0.
    virtual double random() = 0;

    // Ends the process at once; never returns to its caller.
    [[noreturn]] virtual void exitProcess() = 0;
};

}  // namespace platform
