// The playfield: a calm dark-green expanse with three pale cloud-like blotches
// and a dark blue-grey ground band along the bottom (life bars sit on rows 280+).
#include <algorithm>
#include <cmath>
#include <vector>

#include "noise.hpp"
#include "pictures.hpp"

namespace art {

const Palette field_palette = {{
    {20, 39, 30},    // 0  green-grey, edge of the ground
    {24, 49, 16},    // 1  dark green speck
    {8, 33, 41},     // 2  dark blue speck in the ground
    {16, 33, 41},    // 3  ground
    {24, 49, 24},    // 4  dark green speck
    {33, 49, 16},    // 5  green speck
    {33, 49, 24},    // 6  the green expanse
    {33, 57, 24},    // 7  green speck, outer cloud fringe
    {43, 61, 30},    // 8  cloud shades, dark to pale ...
    {52, 72, 44},    // 9
    {57, 82, 53},    // 10
    {66, 82, 57},    // 11
    {68, 88, 63},    // 12
    {74, 90, 74},    // 13
    {78, 99, 74},    // 14
    {101, 120, 101}, // 15 ... cloud centre
}};

namespace {

constexpr int width = 400, height = 300;
constexpr std::uint8_t green = 6, ground = 3, ground_edge = 0, ground_speck = 2;
constexpr int bars_top = 280;  // rows from here down stay plain ground

// One rounded lump of a cloud: an ellipse.
struct Lobe {
    float cx, cy, rx, ry;
};

// A cloud is a few overlapping lobes; its outline is roughened by noise and
// it never leaves its box.
struct Cloud {
    int x0, y0, x1, y1;
    std::vector<Lobe> lobes;
    std::uint32_t seed;
};

const std::vector<Cloud> clouds = {
    // large, top left
    {13, 21, 122, 83, {{46, 58, 36, 25}, {80, 50, 38, 27}, {105, 64, 19, 18}, {60, 38, 27, 17}, {28, 68, 18, 15}}, 11},
    // large, right of the centre
    {254, 115, 364, 163, {{284, 143, 32, 20}, {316, 134, 35, 20}, {345, 147, 21, 17}, {302, 152, 30, 12}}, 23},
    // small, left
    {38, 142, 90, 161, {{58, 152, 21, 10}, {78, 150, 13, 9}, {47, 154, 11, 7}}, 37},
};

// How deep inside the cloud (x, y) lies: <= 0 outside, about 1 at the core.
// The lobes melt into one another (their fields add up), so the cloud is one
// soft mass, a little brighter towards its top.
float cloud_depth(const Cloud& c, int x, int y) {
    if (x < c.x0 || x > c.x1 || y < c.y0 || y > c.y1) return 0;
    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    float field = 0;
    for (const Lobe& l : c.lobes) {
        const float dx = (px - l.cx) / l.rx, dy = (py - l.cy) / l.ry;
        const float f = std::max(0.0f, 1 - (dx * dx + dy * dy));
        field += f * f;
    }
    if (field <= 0) return 0;
    // Brighter towards the top, ragged and mottled: these touches fade in
    // with the cloud so they leave no trace around it.
    const float top = static_cast<float>(c.y0), bottom = static_cast<float>(c.y1 + 1);
    const float touches = 0.15f * (bottom - py) / (bottom - top) + 0.28f * (fbm(px, py, 12, c.seed) - 0.5f);
    const float depth = field * 0.85f - 0.06f + touches * std::min(1.0f, field * 3);
    // Fade out towards the box so the cloud stays inside it.
    const float edge = std::min({px - static_cast<float>(c.x0), static_cast<float>(c.x1 + 1) - px,
                                 py - top, bottom - py});
    return std::min(depth, edge / 6.0f);
}

// Top row of the ground at column x: 249 at both sides, 268 in the middle.
int ground_top(int x) {
    const double t = static_cast<double>(x) / (width - 1);
    return static_cast<int>(std::lround(249.0 + 19.0 * std::sin(3.14159265358979 * t)));
}

// Sparse, calm specks in the green.
std::uint8_t grass(int x, int y) {
    const float patch = fbm(static_cast<float>(x), static_cast<float>(y), 48, 5);
    const float r = hash01(x, y, 7);
    if (r < 0.05f * patch) return 7;
    if (r > 1 - 0.05f * (1 - patch)) return 5;
    if (r > 0.5f && r < 0.5f + 0.012f) return 4;
    if (r > 0.3f && r < 0.3f + 0.004f) return 1;
    return green;
}

}  // namespace

Indexed make_field() {
    Indexed img(width, height, green);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int top = ground_top(x);
            if (y >= top) {
                const bool speck = y < bars_top - 2 && y > top + 1 && hash01(x, y, 3) < 0.04f;
                img.set(x, y, y == top ? ground_edge : speck ? ground_speck : ground);
                continue;
            }
            float depth = 0;
            for (const Cloud& c : clouds) depth = std::max(depth, cloud_depth(c, x, y));
            if (depth <= 0) {
                img.set(x, y, grass(x, y));
                continue;
            }
            // Shade 7 at the fringe up to 15 at the core, dithered between steps.
            const float level = std::min(depth, 1.0f) * 8.8f;
            const int step = static_cast<int>(level + bayer4(x, y) - 0.5f);
            img.set(x, y, step <= 0 ? green : static_cast<std::uint8_t>(std::min(6 + step, 15)));
        }
    }
    return img;
}

}  // namespace art
