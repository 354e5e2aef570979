// The window's whole-pixel factor from the desktop's settings.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/DisplayScale.h"

namespace {

using platform::desktopScale;
using platform::fittingScale;

struct ScaleCase {
    std::optional<std::string_view> xftDpi, gdkScale;
    int expected;
};

TEST(DesktopScale, FollowsXftDpiRoundedElseGdkScaleElseOne) {
    const ScaleCase cases[] = {
        {std::nullopt, std::nullopt, 1},
        {"96", std::nullopt, 1},
        {"192", std::nullopt, 2},
        {"288", std::nullopt, 3},
        {"144", std::nullopt, 2},   // 1.5 rounds up
        {"120", std::nullopt, 1},   // 1.25 rounds down
        {"191.9", std::nullopt, 2},
        {" 192 ", std::nullopt, 2},
        {"40", std::nullopt, 1},    // below 1x is still 1x
        {"96", "2", 1},             // the resource wins over the variable
        {std::nullopt, "2", 2},
        {std::nullopt, "3", 3},
        // Settings that say nothing usable fall through to the next one.
        {"", "2", 2},
        {"abc", "2", 2},
        {"192dpi", std::nullopt, 1},
        {"0", "2", 2},
        {"-192", std::nullopt, 1},
        {"nan", std::nullopt, 1},
        {"inf", std::nullopt, 1},
        {std::nullopt, "0", 1},
        {std::nullopt, "-2", 1},
        {std::nullopt, "1.5", 1},
        {std::nullopt, "two", 1},
        {std::nullopt, "99999999999999", 1},
        // Absurd settings are held to the largest factor.
        {"96000", std::nullopt, platform::kMaxScale},
        {"1e300", std::nullopt, platform::kMaxScale},
        {std::nullopt, "50", platform::kMaxScale},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(desktopScale(c.xftDpi, c.gdkScale), c.expected)
            << "Xft.dpi " << c.xftDpi.value_or("(none)") << ", GDK_SCALE " << c.gdkScale.value_or("(none)");
    }
}

TEST(DesktopScale, IsLoweredUntilTheWindowFitsTheScreen) {
    EXPECT_EQ(fittingScale(2, 400, 297, 1024, 768), 2);
    EXPECT_EQ(fittingScale(3, 400, 297, 1024, 768), 2);   // 1200 wide does not fit
    EXPECT_EQ(fittingScale(3, 400, 297, 1200, 891), 3);   // exactly fits
    EXPECT_EQ(fittingScale(2, 400, 297, 800, 593), 1);    // one row short
    EXPECT_EQ(fittingScale(2, 400, 297, 320, 200), 1);    // never below 1
    EXPECT_EQ(fittingScale(0, 400, 297, 1024, 768), 1);
}

}  // namespace
