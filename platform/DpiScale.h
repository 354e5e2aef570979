#pragma once
// How many screen pixels a playfield pixel takes on a display: the display's
// density over the classic 96 dots per inch, rounded to a whole number so
// each pixel stays a crisp square block, and never less than one.

namespace platform {

constexpr int StandardDpi = 96;

constexpr int dpiScale(unsigned dpi) {
    const int scale = static_cast<int>((dpi + StandardDpi / 2) / StandardDpi);
    return scale < 1 ? 1 : scale;
}

}  // namespace platform
