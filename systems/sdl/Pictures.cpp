/*
 * Decodes a built-in BMP held in memory into a platform::Image of RGB24 rows, throwing BadPicture
 * with SDL's reason when reading or converting fails.
 */
#include "systems/sdl/Pictures.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace gfx {

platform::Image decodeBitmap(std::span<const std::uint8_t> file) {
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    // The 1 makes SDL_LoadBMP_RW close the stream itself, so it is freed on failure too.
    SDL_Surface* loaded = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    if (!loaded) throw BadPicture(std::string("cannot read a built-in picture: ") + SDL_GetError());
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) throw BadPicture(std::string("cannot convert a built-in picture: ") + SDL_GetError());

    platform::Image image(rgb->w, rgb->h);
    const auto* pixels = static_cast<const std::uint8_t*>(rgb->pixels);
    for (int y = 0; y < rgb->h; ++y) {
        // Rows are copied one by one, as the surface's pitch may include padding beyond the
        // image's own row width.
        std::memcpy(image.row(y), pixels + static_cast<std::size_t>(y) * rgb->pitch, image.pitch());
    }
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace gfx
