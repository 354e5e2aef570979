// PNG through libpng's simplified API: a 16-entry colour map makes it a
// 4-bit palette picture, opaque.
#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "image.hpp"

namespace art {

// Every pixel becomes one byte in indices, in rows from top to bottom. The colour-mapped format
// reads each byte as an index into colours.
void write_png4(const std::string& path, const Indexed& img, const Palette& pal) {
    std::vector<png_byte> colours;
    // The palette is flattened into consecutive r, g, b bytes, which is the layout an RGB colour
    // map takes.
    for (const Rgb& c : pal) colours.insert(colours.end(), {c.r, c.g, c.b});
    std::vector<png_byte> indices;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) indices.push_back(img.at(x, y));

    png_image image;
    // The simplified API expects a zeroed png_image with only version and the picture fields
    // filled in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(img.width());
    image.height = static_cast<png_uint_32>(img.height());
    image.format = PNG_FORMAT_RGB_COLORMAP;
    // This tells libpng how many r, g, b triplets to read from colours.
    image.colormap_entries = static_cast<png_uint_32>(pal.size());
    // A zero row stride means rows are packed exactly width bytes apart. On failure libpng leaves
    // its reason in image.message.
    if (!png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colours.data()))
        throw std::runtime_error("cannot write " + path + ": " + image.message);
}

}  // namespace art
