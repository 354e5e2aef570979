// The desktop's icons at the sizes of the hicolor theme. 32 is the program
// icon itself; the big sizes repeat its pixels as whole squares, so they stay
// crisp. At 16 and 24 a reduction would blur the eyes and the mouth into
// noise, so those two are drawn here by hand, pixel by pixel.
#include <stdexcept>
#include <string_view>

#include "pictures.hpp"

namespace art {

namespace {

// One letter a pixel: . black, g dark green, G lime, w white, m maroon, r red.
std::uint8_t colour_of(char c) {
    switch (c) {
        case '.': return 0;
        case 'm': return 1;
        case 'g': return 2;
        case 'r': return 9;
        case 'G': return 10;
        case 'w': return 15;
    }
    throw std::logic_error(std::string("unknown pixel letter ") + c);
}

template <std::size_t N>
Indexed from_rows(const std::string_view (&rows)[N]) {
    Indexed img(static_cast<int>(N), static_cast<int>(N));
    for (std::size_t y = 0; y < N; ++y) {
        if (rows[y].size() != N) throw std::logic_error("hand-drawn icon row of the wrong width");
        for (std::size_t x = 0; x < N; ++x)
            img.set(static_cast<int>(x), static_cast<int>(y), colour_of(rows[y][x]));
    }
    return img;
}

// The face with diagonal one-pixel slit eyes and a four-row mouth.
constexpr std::string_view icon16[] = {
    "................",
    ".....gggggg.....",
    "...ggGGGGGGgg...",
    "..gGwwGGGGGGGg..",
    ".gGGGGGGGGGGGGg.",
    ".gG.GGGGGGGG.Gg.",
    ".gGG..GGGG..Ggg.",
    ".gGGGG.GG.GGGgg.",
    ".gGGGGGGGGGGggg.",
    ".gG.....GGGGggg.",
    ".g.mmmmm.GGGggg.",
    ".g.rrrrr.GGggg..",
    "..g.rrr.GGggg...",
    "...gg...gggg....",
    ".....gggggg.....",
    "................",
};

constexpr std::string_view icon24[] = {
    "........................",
    ".......ggggggggg........",
    ".....ggGGGGGGGGGgg......",
    "....gGGGGGGGGGGGGGg.....",
    "...gGGwwGGGGGGGGGGGg....",
    "..gGGGwwGGGGGGGGGGGGg...",
    "..gGGGGGGGGGGGGGGGGGg...",
    ".gGG..GGGGGGGGGGG..GGg..",
    ".gGG....GGGGGGG....Ggg..",
    ".gGGGG....GGG....GGggg..",
    ".gGGGGGG..GGG..GGGGggg..",
    ".gGGGGGGGGGGGGGGGGGggg..",
    ".gGGGGGGGGGGGGGGGGGggg..",
    ".gGGGGGGGGGGGGGGGGGggg..",
    ".gGGGG.....GGGGGGGGggg..",
    ".gGG..mmmmm..GGGGGgggg..",
    "..g.mmmmmmmm.GGGGGggg...",
    "..g.rrrrrrrr.GGGGgggg...",
    "...g.rrrrrr.GGGggggg....",
    "....g.rrrr.GGgggggg.....",
    ".....gg....ggggggg......",
    ".......ggggggggg........",
    "........................",
    "........................",
};

}  // namespace

Indexed enlarge(const Indexed& img, int factor) {
    Indexed out(img.width() * factor, img.height() * factor);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.set(x, y, img.at(x / factor, y / factor));
    return out;
}

std::vector<DesktopIcon> make_desktop_icons() {
    const Indexed icon = make_icon();
    const Indexed small = from_rows(icon24);
    return {
        {16, from_rows(icon16)},
        {24, small},
        {32, icon},
        {48, enlarge(small, 2)},  // 1.5 times the program icon would smear it
        {64, enlarge(icon, 2)},
        {128, enlarge(icon, 4)},
        {256, enlarge(icon, 8)},
    };
}

std::vector<DesktopIcon> make_web_icons() {
    // A phone's home screen: the program icon's pixels as 6 x 6 and 16 x 16 squares.
    const Indexed icon = make_icon();
    return {{192, enlarge(icon, 6)}, {512, enlarge(icon, 16)}};
}

}  // namespace art
