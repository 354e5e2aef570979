// The program icon: a round bright-green face with slanted slit eyes and a
// wide-open red mouth low on the left, on an opaque black square.
#include <cmath>

#include "pictures.hpp"

namespace art {

// The standard Windows 16-colour palette.
const Palette icon_palette = {{
    {0, 0, 0},       // 0  black
    {128, 0, 0},     // 1  maroon
    {0, 128, 0},     // 2  green
    {128, 128, 0},   // 3  olive
    {0, 0, 128},     // 4  navy
    {128, 0, 128},   // 5  purple
    {0, 128, 128},   // 6  teal
    {192, 192, 192}, // 7  silver
    {128, 128, 128}, // 8  grey
    {255, 0, 0},     // 9  red
    {0, 255, 0},     // 10 lime
    {255, 255, 0},   // 11 yellow
    {0, 0, 255},     // 12 blue
    {255, 0, 255},   // 13 fuchsia
    {0, 255, 255},   // 14 aqua
    {255, 255, 255}, // 15 white
}};

namespace {

constexpr std::uint8_t black = 0, maroon = 1, dark_green = 2, red = 9, lime = 10, white = 15;

// Distance from (x, y) to the segment a-b.
double segment_distance(double x, double y, double ax, double ay, double bx, double by) {
    const double ex = bx - ax, ey = by - ay;
    double t = ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(x - ax - t * ex, y - ay - t * ey);
}

}  // namespace

Indexed make_icon() {
    Indexed img(32, 32, black);
    constexpr double cx = 15.5, cy = 15.5, r = 14.8;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = std::hypot(px - cx, py - cy) / r;
            if (d > 1) continue;
            // Face: lime, shading to dark green along the lower right rim,
            // with a small white shine at the upper left.
            const double lightness = ((cx - px) + (cy - py)) / r;  // +1.4 upper left .. -1.4 lower right
            std::uint8_t c = lime;
            if (d > 0.9 || (d > 0.74 && lightness < -0.45)) c = dark_green;
            if (std::hypot(px - 9.5, py - 7.0) < 1.6) c = white;
            // Slanted slit eyes, lower towards the middle: an angry look.
            if (segment_distance(px, py, 7.5, 10.0, 13.5, 13.5) < 1.15) c = black;
            if (segment_distance(px, py, 18.5, 13.5, 24.5, 10.0) < 1.15) c = black;
            // Wide-open mouth, low on the left: black lips, dark throat, red tongue.
            const double mx = (px - 11.0) / 6.2, my = (py - 22.5) / 4.6;
            const double m = mx * mx + my * my;
            if (m < 1) c = m > 0.62 ? black : (my > 0.1 ? red : maroon);
            img.set(x, y, c);
        }
    }
    return img;
}

}  // namespace art
