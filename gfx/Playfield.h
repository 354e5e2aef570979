#pragma once
// PIC, the hidden 400 x 300 playfield on which every frame is composed before
// the window is shown a copy of it.

#include <string>
#include <string_view>
#include <vector>

#include "gfx/Sheet.h"
#include "gfx/TextPainter.h"
#include "platform/Image.h"

namespace gfx {

class Playfield {
public:
    static constexpr int Width = 400;
    static constexpr int Height = 300;
    static constexpr platform::Rgb TextColour{255, 255, 255};

    // What has been drawn since the last clear, kept when recording is on so
    // that tests can read a frame the way a player would.
    struct Drawn {
        enum class Kind { Cell, Text, Box } kind;
        int x = 0, y = 0;    // cell or box top-left, or the pen
        int sx = 0, sy = 0;  // sheet cell; for a box, its far corner
        std::string text;
    };

    Playfield(platform::Image background, TextPainter& text);

    // The field picture alone again; the pen back at (0, 0).
    void clear();
    void setPen(int x, int y) { penX_ = x; penY_ = y; }
    // Draws the text in white with its line's top-left at the pen.
    void print(std::string_view utf8);
    // ORs the 64 x 64 sheet block at (sx, sy) onto the playfield at (x, y),
    // channel by channel, dropping what falls outside the playfield.
    void drawCell(const Sheet& sheet, int x, int y, int sx, int sy);
    // A solid box between two corners; the far row and column are not filled.
    void fillBox(int xa, int ya, int xb, int yb, platform::Rgb colour);

    const platform::Image& image() const { return image_; }
    int penX() const { return penX_; }
    int penY() const { return penY_; }

    void setRecording(bool on) { recording_ = on; }
    const std::vector<Drawn>& drawn() const { return drawn_; }

private:
    platform::Image background_;
    platform::Image image_;
    TextPainter& text_;
    int penX_ = 0;
    int penY_ = 0;
    bool recording_ = false;
    std::vector<Drawn> drawn_;
};

}  // namespace gfx
