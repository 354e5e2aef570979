#pragma once
// Which key code the game gets for an SDL key event.

#include <cstdint>

struct SDL_Keysym;

namespace platform {

// Letter keys are named by the key itself, not by the character it types:
// SDL's unshifted key symbol, so Shift and Caps Lock change nothing and the
// key labelled Q counts on any Latin layout. On layouts without Latin letters
// the key's position (scancode) names it instead. Other keys map to their
// ASCII symbol, or to 0.
std::int16_t gameKeyCode(const SDL_Keysym& key);

}  // namespace platform
