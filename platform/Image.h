/*
 * Holds an RGB raster as one vector of width*height*3 bytes, rows packed top to bottom with no
 * padding; row, at and set all index it through offset.
 */
#pragma once
// A plain 8-bit RGB raster: what the playfield draws on and what the window shows.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgb fill = {})
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {
        for (std::size_t i = 0; i < pixels_.size(); i += 3) {
            pixels_[i] = fill.r;
            pixels_[i + 1] = fill.g;
            pixels_[i + 2] = fill.b;
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    std::uint8_t* row(int y) { return pixels_.data() + offset(0, y); }
    const std::uint8_t* row(int y) const { return pixels_.data() + offset(0, y); }
    // pitch is exactly three bytes per pixel, matching offset, so row(y) + pitch() is row(y + 1).
    std::size_t pitch() const { return static_cast<std::size_t>(width_) * 3; }

    Rgb at(int x, int y) const {
        const std::uint8_t* p = pixels_.data() + offset(x, y);
        return {p[0], p[1], p[2]};
    }
    void set(int x, int y, Rgb c) {
        std::uint8_t* p = pixels_.data() + offset(x, y);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    const std::vector<std::uint8_t>& bytes() const { return pixels_; }
    friend bool operator==(const Image&, const Image&) = default;

private:
    // offset does no bounds check; callers test contains first when a point may lie outside.
    std::size_t offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * width_ + x) * 3;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace platform
