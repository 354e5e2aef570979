#pragma once
// The display density a window is shown at, and the outer window size that
// gives a wanted client area at that density. The newer per-monitor calls
// are looked up at run time, so the game still starts on systems without them.

#include <windows.h>

namespace platform {

// The dots per inch of the monitor the window is on (96 when unknown).
unsigned windowDpi(HWND window);

// The outer size of a window of these styles whose client area is
// clientWidth x clientHeight device pixels.
SIZE outerSizeFor(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, unsigned dpi);

// The outer size at this density of a window whose client area is
// clientWidth x clientHeight playfield pixels, each drawn as a block of the
// density's whole-number scale.
SIZE scaledOuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, unsigned dpi);

}  // namespace platform
