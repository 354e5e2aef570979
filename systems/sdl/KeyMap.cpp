/*
 * Maps an SDL key event to the game's key code. Letter keys become 'A' to 'Z', by key symbol on
 * layouts with Latin letters and by position otherwise. Other ASCII symbols pass through and all
 * remaining keys give 0.
 */
#include "systems/sdl/KeyMap.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

namespace {

bool isLetterPosition(SDL_Scancode scancode) {
    return scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
}

}  // namespace

bool typesLatinLetters(const LetterKeySymbols& letters) {
    return std::any_of(letters.begin(), letters.end(),
                       [](std::int32_t sym) { return sym >= SDLK_a && sym <= SDLK_z; });
}

std::int16_t gameKeyCode(const SDL_Keysym& key, bool latinLayout) {
    if (!latinLayout && isLetterPosition(key.scancode)) {
        // The scancode's offset from A picks the letter: the E position on a Greek layout gives
        // 'E', whatever it types.
        return static_cast<std::int16_t>(key.scancode - SDL_SCANCODE_A + 'A');
    }
    const SDL_Keycode sym = key.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<std::int16_t>(sym - SDLK_a + 'A');
    // Digits, punctuation, Escape and Return keep their ASCII value; arrows and function keys lie
    // above 0x7F and give 0.
    if (sym > 0 && sym < 0x80) return static_cast<std::int16_t>(sym);
    return 0;
}

std::int16_t gameKeyCode(const SDL_Keysym& key) {
    // Asked at every key event, so a switch of layout counts at once; 26
    // look-ups in SDL's own table.
    LetterKeySymbols letters{};
    for (int i = 0; i < 26; ++i) {
        letters[static_cast<std::size_t>(i)] = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i));
    }
    return gameKeyCode(key, typesLatinLetters(letters));
}

}  // namespace platform
