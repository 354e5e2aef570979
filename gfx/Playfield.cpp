/*
 * Composes each frame on a working copy of the background image. clear restores that copy and
 * resets the pen; print, drawCell and fillBox then paint onto it. While recording is on, each of
 * those three calls also appends one Drawn record.
 */
#include "gfx/Playfield.h"

#include <algorithm>
#include <utility>

namespace gfx {

Playfield::Playfield(platform::Image background, TextPainter& text)
    : background_(std::move(background)), image_(background_), text_(text) {}

void Playfield::clear() {
    // Copying the kept background back is what undoes every earlier draw. The drawn records are
    // emptied too, but the recording flag stays as it was.
    image_ = background_;
    penX_ = 0;
    penY_ = 0;
    drawn_.clear();
}

void Playfield::print(std::string_view utf8) {
    text_.paint(image_, penX_, penY_, utf8, TextColour);
    if (recording_) drawn_.push_back({Drawn::Kind::Text, penX_, penY_, 0, 0, std::string(utf8)});
}

void Playfield::drawCell(const Sheet& sheet, int x, int y, int sx, int sy) {
    const platform::Image& src = sheet.image();
    // Clips the cell's columns to the image: x = -10 gives u0 = 10, and x = 380 on the 400-wide
    // image gives u1 = 20.
    const int u0 = std::max(0, -x), u1 = std::min(Sheet::Cell, image_.width() - x);
    const int v0 = std::max(0, -y), v1 = std::min(Sheet::Cell, image_.height() - y);
    for (int v = v0; v < v1; ++v) {
        const std::uint8_t* from = src.row(sy + v) + static_cast<std::size_t>(sx + u0) * 3;
        std::uint8_t* to = image_.row(y + v) + static_cast<std::size_t>(x + u0) * 3;
        // Each byte of the three channels is ORed into the pixel beneath, so black sheet pixels
        // leave the playfield unchanged.
        for (int i = 0, n = (u1 - u0) * 3; i < n; ++i) to[i] |= from[i];
    }
    if (recording_) drawn_.push_back({Drawn::Kind::Cell, x, y, sx, sy, {}});
}

void Playfield::fillBox(int xa, int ya, int xb, int yb, platform::Rgb colour) {
    const int left = std::max(0, std::min(xa, xb)), right = std::min(image_.width(), std::max(xa, xb));
    const int top = std::max(0, std::min(ya, yb)), bottom = std::min(image_.height(), std::max(ya, yb));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) image_.set(x, y, colour);
    }
    if (recording_) drawn_.push_back({Drawn::Kind::Box, xa, ya, xb, yb, {}});
}

}  // namespace gfx
