// The character sheet: 3 columns x 6 rows of 64 x 64 cells.
//
//   row  y    x=0                x=64               x=128
//   0    0    P1 stance          P1 knocked flat    P1 end of round (streaks)
//   1    64   P1 strike          sketch: kick       sketch: jump
//   2    128  sketch: block      sketch: bow        sketch: victory
//   3    192  P2 stance          P2 knocked flat    P2 end of round (streaks)
//   4    256  P2 strike          sketch: kick       sketch: jump
//   5    320  sketch: block      sketch: bow        sketch: victory
//
// Every figure faces right (the knocked one lies head first to the left); the
// game mirrors them for the other side.  The fighters are built from simple
// shaded shapes -- balls and tapered limbs -- listed back to front in the pose
// functions below, so a pose can be adjusted by editing a few numbers.  Shapes
// are lit from the top left and rendered in seven brightness levels, which
// each player's ramp turns into palette indices.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "noise.hpp"
#include "pictures.hpp"

namespace art {

const Palette sheet_palette = {{
    {0, 0, 0},        // 0  background
    {0, 8, 0},        // 1  P2 outline
    {8, 0, 0},        // 2  (spare)
    {12, 8, 0},       // 3  P1 outline
    {8, 16, 0},       // 4  P2 darkest
    {18, 19, 3},      // 5  P1 darkest
    {24, 24, 8},      // 6  P1 dark
    {22, 43, 10},     // 7  P2 dark
    {74, 69, 23},     // 8  P1 shadow
    {104, 126, 39},   // 9  P2 shadow
    {177, 141, 60},   // 10 P1 body
    {200, 156, 68},   // 11 P1 lit
    {96, 173, 43},    // 12 P2 body
    {99, 181, 49},    // 13 P2 lit
    {123, 197, 65},   // 14 P2 highlight, P2 sketches
    {216, 175, 89},   // 15 P1 highlight, P1 sketches
}};

namespace {

constexpr int N = cell_size;

// Brightness levels, darkest to brightest.
enum Level : int { outline, darkest, dark, shadow, body, lit, highlight, empty = -1 };

// Each player's palette index for each level.
using Ramp = std::array<std::uint8_t, 7>;
constexpr Ramp ochre = {3, 5, 6, 8, 10, 11, 15};
constexpr Ramp green = {1, 4, 7, 9, 12, 13, 14};

struct Vec {
    float x, y;
};

// One solid shape of a figure.
struct Part {
    enum Kind { ball, limb } kind;
    Vec a, b;        // ball: centre, radii; limb: the two joint positions
    float ra, rb;    // ball: tilt in radians; limb: thickness (radius) at a and b
    int group;       // parts of a later group get a dark line where they cover earlier ones
    float tone;      // < 1 for the far arm and leg
};

// A mark painted over the shaded figure (eyes, knuckles, ...).
struct Mark {
    Vec a, b;
    int level;
};

class Figure {
public:
    // Starts a new group of parts: a limb, the head, ...
    Figure& group(float tone = 1.0f) {
        ++group_;
        tone_ = tone;
        return *this;
    }
    // An ellipse centred on (cx, cy), tilted clockwise by `tilt` degrees.
    Figure& ball(float cx, float cy, float rx, float ry, float tilt = 0) {
        parts_.push_back({Part::ball, {cx, cy}, {rx, ry}, tilt * 3.14159265f / 180, 0, group_, tone_});
        return *this;
    }
    // A rounded limb from (x0, y0) to (x1, y1), r0 and r1 thick at its ends.
    Figure& limb(float x0, float y0, float x1, float y1, float r0, float r1) {
        parts_.push_back({Part::limb, {x0, y0}, {x1, y1}, r0, r1, group_, tone_});
        return *this;
    }
    // A 1 px line (or dot) of the given level, drawn over the shading.
    Figure& mark(float x0, float y0, float x1, float y1, int level) {
        marks_.push_back({{x0, y0}, {x1, y1}, level});
        return *this;
    }
    Figure& dot(float x, float y, int level) { return mark(x, y, x, y, level); }

    // Shifts the whole figure.
    Figure& moved(float dx, float dy) {
        for (Part& p : parts_) {
            p.a.x += dx, p.a.y += dy;
            if (p.kind == Part::limb) p.b.x += dx, p.b.y += dy;
        }
        for (Mark& m : marks_) m.a.x += dx, m.a.y += dy, m.b.x += dx, m.b.y += dy;
        return *this;
    }

    const std::vector<Part>& parts() const { return parts_; }
    const std::vector<Mark>& marks() const { return marks_; }

private:
    std::vector<Part> parts_;
    std::vector<Mark> marks_;
    int group_ = 0;
    float tone_ = 1;
};

// Where a pixel hits a figure: which part, and how brightly it is lit.
struct Hit {
    int part = -1;
    float light = 0;
};

// Tests the part against pixel centre p; on a hit returns the surface light.
bool shade(const Part& part, Vec p, float& light) {
    float nx, ny, d2;
    if (part.kind == Part::ball) {
        const float c = std::cos(part.ra), s = std::sin(part.ra);
        const float dx = p.x - part.a.x, dy = p.y - part.a.y;
        const float u = (dx * c + dy * s) / part.b.x, v = (-dx * s + dy * c) / part.b.y;
        d2 = u * u + v * v;
        nx = u * c - v * s;
        ny = u * s + v * c;
    } else {
        const float ex = part.b.x - part.a.x, ey = part.b.y - part.a.y;
        const float len2 = std::max(ex * ex + ey * ey, 1e-6f);
        const float t = std::clamp(((p.x - part.a.x) * ex + (p.y - part.a.y) * ey) / len2, 0.0f, 1.0f);
        const float r = part.ra + (part.rb - part.ra) * t;
        nx = (p.x - part.a.x - t * ex) / r;
        ny = (p.y - part.a.y - t * ey) / r;
        d2 = nx * nx + ny * ny;
    }
    if (d2 > 1) return false;
    // Light from the upper left, in front.
    constexpr float lx = -0.5f, ly = -0.65f, lz = 0.57f;
    const float nz = std::sqrt(1 - std::min(d2, 1.0f));
    light = part.tone * (0.42f + 0.7f * std::max(0.0f, nx * lx + ny * ly + nz * lz));
    return true;
}

using Levels = std::array<std::array<int, N>, N>;

Levels blank() {
    Levels g;
    for (auto& row : g) row.fill(empty);
    return g;
}

std::array<std::array<Hit, N>, N> hits(const Figure& f) {
    std::array<std::array<Hit, N>, N> h{};
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            for (int i = static_cast<int>(f.parts().size()) - 1; i >= 0; --i) {
                float light;
                if (shade(f.parts()[static_cast<std::size_t>(i)], {static_cast<float>(x), static_cast<float>(y)}, light)) {
                    h[y][x] = {i, light};
                    break;
                }
            }
    return h;
}

// Calls plot(x, y) along a 1 px line.
void line(Vec a, Vec b, const std::function<void(int, int)>& plot) {
    int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
    const int x1 = static_cast<int>(std::lround(b.x)), y1 = static_cast<int>(std::lround(b.y));
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
        plot(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// The 4-neighbours of (x, y) that lie in the cell.
template <typename F>
void neighbours(int x, int y, F&& f) {
    constexpr int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& o : d) {
        const int nx = x + o[0], ny = y + o[1];
        f(nx, ny, nx >= 0 && ny >= 0 && nx < N && ny < N);
    }
}

// A solid, shaded figure.
Levels render(const Figure& f) {
    const auto h = hits(f);
    auto group_at = [&](int x, int y, bool in) { return in && h[y][x].part >= 0 ? f.parts()[h[y][x].part].group : -1; };
    Levels g = blank();
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (h[y][x].part < 0) continue;
            const int mine = f.parts()[h[y][x].part].group;
            bool edge = false, seam = false;
            neighbours(x, y, [&](int nx, int ny, bool in) {
                const int other = group_at(nx, ny, in);
                edge |= other < 0;
                seam |= other >= 0 && other < mine;
            });
            const float l = h[y][x].light;
            int level = l > 0.93f ? highlight : l > 0.72f ? lit : l > 0.45f ? body : shadow;
            if (seam) level = darkest;
            else if (edge) level = std::max(level - 1, int{dark});
            g[y][x] = level;
        }
    for (const Mark& m : f.marks())
        line(m.a, m.b, [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < N && y < N) g[y][x] = m.level;
        });
    return g;
}

// A thin outline sketch of a figure: its silhouette, the seams between its
// groups and its marks, 1 px wide, all in one level.
Levels sketch(const Figure& f) {
    const auto h = hits(f);
    Levels g = blank();
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (h[y][x].part < 0) continue;
            const int mine = f.parts()[h[y][x].part].group;
            bool line_here = false;
            neighbours(x, y, [&](int nx, int ny, bool in) {
                const int other = in && h[ny][nx].part >= 0 ? f.parts()[h[ny][nx].part].group : -1;
                line_here |= other < mine;
            });
            if (line_here) g[y][x] = highlight;
        }
    for (const Mark& m : f.marks())
        line(m.a, m.b, [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < N && y < N) g[y][x] = highlight;
        });
    return g;
}

// The figure breaking up into a column of thin vertical streaks that rush
// upwards: each streak is a few dashes with a bright head and a dim tail.
Levels streaks(const Levels& figure, std::uint32_t seed) {
    Levels g = blank();
    for (int x = 1; x < N - 1; x += 2) {
        int top = N, bottom = -1;
        for (int y = 0; y < N; ++y)
            if (figure[y][x] != empty) top = std::min(top, y), bottom = std::max(bottom, y);
        if (bottom < 0) continue;
        // The streaks reach above the body by a random amount.
        int y = std::max(1, top - 2 - static_cast<int>(hash01(x, 0, seed) * 12.0f));
        for (int dash = 0; y <= bottom; ++dash) {
            const int length = 4 + static_cast<int>(hash01(x, dash, seed + 1) * 12.0f);
            for (int i = 0; i < length && y <= bottom; ++i, ++y) {
                const float t = static_cast<float>(i) / static_cast<float>(length);
                g[y][x] = i == 0 ? highlight : t < 0.35f ? lit : t < 0.75f ? body : shadow;
            }
            y += 1 + static_cast<int>(hash01(x, dash, seed + 2) * 4.0f);  // gap
        }
    }
    return g;
}

// ---- The fighters ------------------------------------------------------------

// Each player has his own tuft. `top` is the crown of the head, `up` points
// away from the head and `fwd` the way the face looks.
void tufts(Figure& f, int player, Vec top, Vec up, Vec fwd) {
    auto at = [&](float along, float out) {
        return Vec{top.x + fwd.x * along + up.x * out, top.y + fwd.y * along + up.y * out};
    };
    auto tuft = [&](float a0, float o0, float a1, float o1, float r) {
        const Vec p = at(a0, o0), q = at(a1, o1);
        f.limb(p.x, p.y, q.x, q.y, r, 0.9f);
    };
    if (player == 0) {  // two curls swept back
        tuft(-1, 0, -4, 4, 2.6f);
        tuft(3, 0, 1, 5, 2.4f);
    } else {  // three short spikes
        tuft(-4, -1, -6, 4, 2.2f);
        tuft(0, 0, 0, 5, 2.4f);
        tuft(4, -1, 6, 4, 2.2f);
    }
}

// A determined face looking right, on a head centred at (x, y): heavy
// brow, dark eye with a glint, set mouth.
void face(Figure& f, float x, float y) {
    f.mark(x + 2, y - 7, x + 9, y - 4, darkest).mark(x + 3, y - 6, x + 8, y - 4, darkest);
    f.mark(x + 6, y - 3, x + 6, y, outline).mark(x + 7, y - 3, x + 7, y, outline).dot(x + 7, y - 2, highlight);
    f.mark(x + 6, y + 6, x + 10, y + 6, darkest).dot(x + 5, y + 5, darkest);
}

// Crouched fighting stance, fists up before the face.
Figure stance(int player) {
    Figure f;
    f.group(0.8f).limb(27, 34, 39, 39, 4, 3.5f).limb(39, 39, 48, 28, 3.5f, 3.5f).ball(50, 25, 5.5f, 5.5f);  // far arm, behind
    f.group(0.78f).limb(26, 45, 19, 52, 5, 4.5f).limb(19, 52, 17, 57, 4.5f, 4).ball(15, 59, 6, 3);  // far leg
    f.group().limb(36, 45, 44, 51, 5, 4.5f).limb(44, 51, 45, 57, 4.5f, 4).ball(48, 59, 6, 3);      // near leg
    f.group().ball(31, 39, 12, 10.5f, -10);                                                         // body
    f.group().ball(32, 21, 13, 12);                                                                 // head
    tufts(f, player, {30, 10}, {0, -1}, {1, 0});
    f.group().limb(35, 37, 44, 45, 4, 3.5f).limb(44, 45, 51, 39, 3.5f, 3.5f).ball(53, 36, 6, 6);           // near arm
    face(f, 32, 21);
    return f;
}

// Lunging to the right behind one huge fist.
Figure strike(int player) {
    Figure f;
    f.group(0.72f).limb(21, 34, 13, 40, 4, 3.5f).limb(13, 40, 11, 32, 3.5f, 3.5f).ball(11, 30, 4.5f, 4.5f);  // far arm, drawn back
    f.group(0.78f).limb(22, 45, 8, 57, 5, 4).ball(7, 59, 5, 2.5f);                                            // far leg, thrust back
    f.group().limb(30, 46, 39, 50, 5, 4.5f).limb(39, 50, 41, 57, 4.5f, 4).ball(44, 59, 6, 3);               // near leg, bent
    f.group().ball(26, 40, 12, 10, 25);                                                                       // body
    f.group().ball(27, 22, 12.5f, 11.5f);                                                                     // head
    tufts(f, player, {24, 11}, {-0.3f, -1}, {1, -0.3f});
    f.group().limb(30, 34, 43, 33, 4.5f, 5.5f);                                                               // near arm
    f.group().ball(50, 32, 10, 10.5f);                                                                        // the fist
    f.group().limb(43, 26, 51, 26, 2.6f, 2.8f);                                                               // thumb over it
    // Knuckle creases, face.
    f.mark(53, 30, 58, 30, darkest).mark(53, 35, 57, 35, darkest).mark(52, 39, 55, 39, darkest);
    face(f, 27, 22);
    return f;
}

// Thrown flat, head first to the left, face up, arms and legs trailing.
Figure knocked(int player) {
    Figure f;
    f.group(0.72f).limb(27, 34, 35, 29, 3.5f, 3.5f).limb(35, 29, 42, 27, 3.5f, 3.2f).ball(45, 26, 4.5f, 4.5f);  // far arm
    f.group(0.78f).limb(40, 37, 50, 35, 5, 4.5f).limb(50, 35, 56, 34, 4.5f, 4).ball(58, 31, 3, 5.5f);           // far leg
    f.group().limb(40, 43, 50, 45, 5, 4.5f).limb(50, 45, 56, 46, 4.5f, 4).ball(58, 43, 3, 5.5f);               // near leg
    f.group().ball(32, 40, 11.5f, 9, 3);                                                                        // body
    f.group().ball(17, 38, 12, 12.5f);                                                                           // head
    tufts(f, player, {9, 31}, {-0.8f, -0.6f}, {0.6f, -0.8f});
    f.group().limb(27, 45, 34, 50, 3.5f, 3.5f).limb(34, 50, 41, 52, 3.5f, 3.2f).ball(44, 52, 4.5f, 4.5f);        // near arm
    // Dazed x eye and an open mouth, on the upturned face.
    f.mark(14, 28, 17, 31, outline).mark(17, 28, 14, 31, outline).mark(23, 29, 25, 29, outline).mark(23, 30, 25, 30, outline);
    return f;
}

// Sketches of further moves.
Figure kick(int player) {
    Figure f;
    f.group().limb(22, 44, 20, 52, 5, 4.5f).limb(20, 52, 20, 58, 4.5f, 4).ball(22, 60, 6, 2.5f);  // standing leg
    f.group().ball(22, 37, 10, 10, -25);
    f.group().ball(17, 19, 12, 11);
    tufts(f, player, {13, 8}, {-0.2f, -1}, {1, -0.2f});
    f.group().limb(28, 40, 42, 34, 5, 4.5f).limb(42, 34, 55, 27, 4.5f, 4).ball(58, 25, 3, 5, -30);  // kicking leg
    f.group().limb(18, 32, 9, 38, 3.5f, 3.5f).ball(6, 40, 4, 4);
    f.mark(21, 16, 26, 18, highlight);
    return f;
}

Figure jump(int player) {
    Figure f;
    f.group().limb(26, 38, 34, 44, 5, 4.5f).limb(34, 44, 28, 50, 4.5f, 4).ball(30, 53, 6, 3);  // tucked legs
    f.group().limb(36, 36, 44, 42, 5, 4.5f).limb(44, 42, 40, 49, 4.5f, 4).ball(43, 52, 6, 3);
    f.group().ball(33, 32, 11, 9.5f);
    f.group().ball(33, 15, 12, 11);
    tufts(f, player, {31, 4}, {0, -1}, {1, 0});
    f.group().limb(24, 29, 14, 20, 3.5f, 3.5f).ball(11, 16, 4.5f, 4.5f);  // arms flung up
    f.group().limb(42, 29, 52, 20, 3.5f, 3.5f).ball(55, 16, 4.5f, 4.5f);
    f.mark(37, 11, 42, 13, highlight);
    return f.moved(0, 5);
}

Figure block(int player) {
    Figure f;
    f.group().limb(26, 45, 19, 52, 5, 4.5f).limb(19, 52, 17, 57, 4.5f, 4).ball(15, 59, 6, 3);
    f.group().limb(36, 45, 42, 52, 5, 4.5f).limb(42, 52, 43, 57, 4.5f, 4).ball(46, 59, 6, 3);
    f.group().ball(30, 39, 12, 10.5f);
    f.group().ball(29, 21, 13, 12);
    tufts(f, player, {27, 10}, {0, -1}, {1, 0});
    f.group().limb(30, 36, 46, 18, 4, 3.5f).ball(47, 16, 4.5f, 5);  // crossed forearms guarding the face
    f.group().limb(30, 30, 46, 38, 4, 3.5f).ball(48, 38, 4.5f, 5);
    return f;
}

Figure bow(int player) {
    Figure f;
    f.group().limb(22, 46, 22, 58, 5, 4).ball(25, 60, 6, 2.5f);
    f.group().limb(30, 46, 32, 58, 5, 4).ball(35, 60, 6, 2.5f);
    f.group().ball(30, 38, 12, 9.5f, 40);
    f.group().ball(43, 31, 12, 11, 30);
    tufts(f, player, {50, 21}, {0.7f, -0.7f}, {0.7f, 0.7f});
    f.group().limb(30, 38, 34, 50, 3.5f, 3.5f).ball(35, 53, 4, 4);
    f.mark(45, 33, 49, 36, highlight);
    return f;
}

Figure victory(int player) {
    Figure f;
    f.group().limb(27, 45, 23, 52, 5, 4.5f).limb(23, 52, 22, 57, 4.5f, 4).ball(22, 59, 6, 3);
    f.group().limb(35, 45, 39, 52, 5, 4.5f).limb(39, 52, 40, 57, 4.5f, 4).ball(43, 59, 6, 3);
    f.group().ball(31, 39, 11, 10.5f);
    f.group().ball(30, 23, 12, 11);
    tufts(f, player, {27, 12}, {-0.2f, -1}, {1, -0.2f});
    f.group().limb(39, 33, 46, 22, 3.5f, 3.5f).limb(46, 22, 48, 10, 3.5f, 3.5f).ball(48, 7, 4.5f, 4.5f);  // fist raised high
    f.group().limb(23, 34, 16, 42, 3.5f, 3.5f).ball(14, 45, 4, 4);
    f.mark(33, 28, 38, 27, highlight);
    return f;
}

// Puts a cell's levels onto the sheet, checking it keeps off the cell's edges
// (the rightmost column in particular must stay black).
void place(Indexed& sheet, const Levels& g, int cell_x, int cell_y, const Ramp& ramp) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (g[y][x] == empty) continue;
            if (x < 1 || y < 1 || x > N - 2 || y > N - 2)
                throw std::runtime_error("figure at cell (" + std::to_string(cell_x) + ", " + std::to_string(cell_y) +
                                         ") touches the cell edge at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            sheet.set(cell_x + x, cell_y + y, ramp[static_cast<std::size_t>(g[y][x])]);
        }
}

}  // namespace

Indexed make_sheet() {
    Indexed sheet(3 * N, 6 * N, 0);
    for (int player = 0; player < 2; ++player) {
        const int top = player * 3 * N;
        const Ramp& ramp = player == 0 ? ochre : green;
        const Levels standing = render(stance(player));
        place(sheet, standing, 0, top, ramp);
        place(sheet, render(knocked(player)), N, top, ramp);
        place(sheet, streaks(standing, 17u + static_cast<std::uint32_t>(player)), 2 * N, top, ramp);
        place(sheet, render(strike(player)), 0, top + N, ramp);
        place(sheet, sketch(kick(player)), N, top + N, ramp);
        place(sheet, sketch(jump(player)), 2 * N, top + N, ramp);
        place(sheet, sketch(block(player)), 0, top + 2 * N, ramp);
        place(sheet, sketch(bow(player)), N, top + 2 * N, ramp);
        place(sheet, sketch(victory(player)), 2 * N, top + 2 * N, ramp);
    }
    return sheet;
}

}  // namespace art
