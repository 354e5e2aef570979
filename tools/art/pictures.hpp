// The game's three built-in pictures and their palettes.
#pragma once

#include "image.hpp"

namespace art {

// Playfield background, 400 x 300.
extern const Palette field_palette;
Indexed make_field();

// Character sheet, 192 x 384: 3 x 6 cells of 64 x 64 (see sheet.cpp).
extern const Palette sheet_palette;
constexpr int cell_size = 64;
Indexed make_sheet();

// Program icon, 32 x 32, standard Windows 16-colour palette.
extern const Palette icon_palette;
Indexed make_icon();

// The program icon for the desktop's icon theme, one picture per size.
struct DesktopIcon {
    int size;
    Indexed picture;
};
std::vector<DesktopIcon> make_desktop_icons();
// The icons an installed web page asks for, at 192 and 512 pixels.
std::vector<DesktopIcon> make_web_icons();
// Each pixel repeated as a factor x factor square.
Indexed enlarge(const Indexed& img, int factor);

}  // namespace art
