/*
 * Works out a whole-number window scale from the desktop's settings, then shrinks it until the
 * scaled window fits the screen area.
 */
#include "platform/DisplayScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace platform {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The whole text as a finite positive number, or nothing.
std::optional<double> positiveNumber(std::string_view text) {
    const std::string s(trimmed(text));
    if (s.empty()) return std::nullopt;
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(s, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // stod's exceptions and any leftover characters both reject the text, as do infinity and NaN.
    if (used != s.size() || !std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

std::optional<int> positiveWholeNumber(std::string_view text) {
    const std::string_view s = trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars takes no '+' or trailing text, and a negative number fails value <= 0.
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || value <= 0) return std::nullopt;
    return value;
}

// Xft.dpi 144 gives 1.5, rounded to 2; 120 gives 1.25 and thus 1.
int clampScale(double k) { return static_cast<int>(std::clamp(std::round(k), 1.0, double{kMaxScale})); }

}  // namespace

int desktopScale(std::optional<std::string_view> xftDpi, std::optional<std::string_view> gdkScale) {
    if (xftDpi) {
        if (const auto dpi = positiveNumber(*xftDpi)) return clampScale(*dpi / 96.0);
    }
    if (gdkScale) {
        if (const auto k = positiveWholeNumber(*gdkScale)) return clampScale(*k);
    }
    return 1;
}

int fittingScale(int wanted, int clientW, int clientH, int areaW, int areaH) {
    int k = std::clamp(wanted, 1, kMaxScale);
    while (k > 1 && (clientW * k > areaW || clientH * k > areaH)) --k;
    return k;
}

}  // namespace platform
