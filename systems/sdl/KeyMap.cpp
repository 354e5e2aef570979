#include "systems/sdl/KeyMap.h"

#include <SDL.h>

namespace platform {

std::int16_t gameKeyCode(const SDL_Keysym& key) {
    const SDL_Keycode sym = key.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<std::int16_t>(sym - SDLK_a + 'A');
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z &&
        (sym & SDLK_SCANCODE_MASK) == 0 && sym > 0x7F) {
        // A letter position whose symbol is no Latin letter (Cyrillic, Greek...).
        return static_cast<std::int16_t>(key.scancode - SDL_SCANCODE_A + 'A');
    }
    if (sym > 0 && sym < 0x80) return static_cast<std::int16_t>(sym);
    return 0;
}

}  // namespace platform
