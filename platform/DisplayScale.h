#pragma once
// The whole-number factor by which the window is enlarged on a desktop set
// to a larger scale: every playfield pixel is shown as a k x k block.

#include <optional>
#include <string_view>

namespace platform {

// A factor never exceeds this, whatever a setting says.
inline constexpr int kMaxScale = 8;

// The desktop's own setting: the X resource Xft.dpi (dots per inch, 96 at
// 1x) when it holds a positive number, else the GDK_SCALE environment
// variable when it holds a positive whole number, else 1. The dpi is
// rounded to the nearest whole multiple of 96; the result is 1 to kMaxScale.
int desktopScale(std::optional<std::string_view> xftDpi, std::optional<std::string_view> gdkScale);

// The largest factor up to wanted (at least 1) at which a window of
// clientW x clientH, scaled, still fits an area of areaW x areaH.
int fittingScale(int wanted, int clientW, int clientH, int areaW, int areaH);

}  // namespace platform
