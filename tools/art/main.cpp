// make_art: draws the game's built-in pictures.
//
//   make_art <assets-dir> [--preview out.ppm]
//
// writes <assets-dir>/field.bmp, sheet.bmp and icon.ico, and the desktop's
// and the web page's icons as <assets-dir>/icons/petaricons-<size>.png.  With --preview it
// also writes a mock-up of two playfields with the fighters combined onto
// them the way the game draws them (per-channel bitwise OR).
#include <cstdio>
#include <filesystem>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "pictures.hpp"

namespace art {
namespace {

// Copies one sheet cell onto the preview, OR-ing each channel like the game;
// `mirror` flips it to face left; (cx, cy) is where the cell's centre goes.
void draw_cell(RgbImage& out, int ox, const Indexed& sheet, int cell_x, int cell_y, int cx, int cy, bool mirror) {
    for (int y = 0; y < cell_size; ++y) {
        for (int x = 0; x < cell_size; ++x) {
            const int sx = cell_x + (mirror ? cell_size - 1 - x : x);
            const Rgb c = sheet_palette[sheet.at(sx, cell_y + y)];
            const int px = cx - cell_size / 2 + x, py = cy - cell_size / 2 + y;
            if (px < 0 || py < 0 || px >= 400 || py >= out.h) continue;
            Rgb& d = out.at(ox + px, py);
            d.r = static_cast<std::uint8_t>(d.r | c.r);
            d.g = static_cast<std::uint8_t>(d.g | c.g);
            d.b = static_cast<std::uint8_t>(d.b | c.b);
        }
    }
}

void write_preview(const std::string& path, const Indexed& field, const Indexed& sheet) {
    RgbImage out(800, 300);
    for (int panel = 0; panel < 2; ++panel)
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) out.at(panel * 400 + x, y) = field_palette[field.at(x, y)];
    const int p2 = 3 * cell_size;  // player 2's rows start here
    // Left panel: both fighters in their stance, and the end-of-round streaks.
    draw_cell(out, 0, sheet, 0, 0, 110, 230, false);
    draw_cell(out, 0, sheet, 0, p2, 290, 230, true);
    draw_cell(out, 0, sheet, 2 * cell_size, 0, 40, 230, false);
    draw_cell(out, 0, sheet, 2 * cell_size, p2, 360, 230, true);
    // The title cursor next to where the menu would be.
    draw_cell(out, 0, sheet, 0, cell_size, 150, 110, false);
    // Right panel: player 1 strikes, player 2 is knocked (and the reverse, small).
    draw_cell(out, 400, sheet, 0, cell_size, 150, 230, false);
    draw_cell(out, 400, sheet, cell_size, p2, 300, 215, true);
    draw_cell(out, 400, sheet, 0, p2 + cell_size, 250, 110, true);
    draw_cell(out, 400, sheet, cell_size, 0, 90, 100, false);
    write_ppm(path, out);
}

}  // namespace
}  // namespace art

int main(int argc, char** argv) {
    std::string dir, preview;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--preview" && i + 1 < argc)
            preview = argv[++i];
        else if (dir.empty() && !arg.starts_with("-"))
            dir = arg;
        else
            ok = false;
    }
    if (!ok || dir.empty()) {
        std::fprintf(stderr, "usage: make_art <assets-dir> [--preview out.ppm]\n");
        return 2;
    }
    try {
        const art::Indexed field = art::make_field();
        const art::Indexed sheet = art::make_sheet();
        art::write_bmp4(dir + "/field.bmp", field, art::field_palette);
        art::write_bmp4(dir + "/sheet.bmp", sheet, art::sheet_palette);
        art::write_ico4(dir + "/icon.ico", art::make_icon(), art::icon_palette);
        std::filesystem::create_directories(dir + "/icons");
        std::vector<art::DesktopIcon> icons = art::make_desktop_icons();
        for (art::DesktopIcon& icon : art::make_web_icons()) icons.push_back(std::move(icon));
        for (const art::DesktopIcon& icon : icons)
            art::write_png4(dir + "/icons/petaricons-" + std::to_string(icon.size) + ".png", icon.picture,
                            art::icon_palette);
        if (!preview.empty()) art::write_preview(preview, field, sheet);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_art: %s\n", e.what());
        return 1;
    }
    return 0;
}
