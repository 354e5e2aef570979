#pragma once
// CHRr, the character sheet: 6 x 6 cells of 64 x 64. The left three columns
// are the authored poses, all facing right; the right three are built at
// start-up as their mirror images, facing left.

#include "platform/Image.h"

namespace gfx {

class Sheet {
public:
    static constexpr int Size = 384;
    static constexpr int Cell = 64;
    static constexpr int HalfWidth = 192;

    // The authored half (192 x 384) lands at the top-left; the rest is black.
    explicit Sheet(const platform::Image& authoredHalf);

    // Copies each of the 18 authored cells, mirrored left to right, into the
    // cell 192 pixels to its right, replacing every pixel of that cell.
    void buildMirroredHalf();

    // From here on the sheet is only read.
    void makePermanent() { permanent_ = true; }
    bool permanent() const { return permanent_; }

    const platform::Image& image() const { return image_; }

private:
    platform::Image image_;
    bool permanent_ = false;
};

}  // namespace gfx
