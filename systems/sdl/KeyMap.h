#pragma once
// Which key code the game gets for an SDL key event.

#include <array>
#include <cstdint>

struct SDL_Keysym;

namespace platform {

// What a layout's letter keys type unshifted, as SDL key symbols, by
// position: the keys a US keyboard labels A to Z, in that order.
using LetterKeySymbols = std::array<std::int32_t, 26>;

// Whether the layout types a Latin letter on any of its letter keys.
bool typesLatinLetters(const LetterKeySymbols& letters);

// On a layout with Latin letters a key is named by SDL's unshifted key
// symbol, so Shift and Caps Lock change nothing and the key labelled Q
// counts wherever it lies (AZERTY, Dvorak). On a layout without them
// (Cyrillic, Greek, Hebrew, Thai...) a letter key is named by its position
// (scancode), whatever it types: Greek's Q position types ';', Hebrew's '/'.
// Other keys map to their ASCII symbol, or to 0.
std::int16_t gameKeyCode(const SDL_Keysym& key, bool latinLayout);

// The same on the keyboard's current layout (SDL_GetKeyFromScancode).
std::int16_t gameKeyCode(const SDL_Keysym& key);

}  // namespace platform
