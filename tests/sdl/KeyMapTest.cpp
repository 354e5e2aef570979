// Which game key an SDL key event becomes.

#include <SDL.h>
#include <gtest/gtest.h>

#include "systems/sdl/KeyMap.h"

namespace {

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    std::int16_t expected;
};

class KeyMap : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMap, NamesTheKeyNotTheCharacterItTypes) {
    const KeyCase c = GetParam();
    SDL_Keysym key{};
    key.scancode = c.scancode;
    key.sym = c.sym;
    key.mod = c.mod;
    EXPECT_EQ(platform::gameKeyCode(key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyMap,
    ::testing::Values(
        KeyCase{"Q", SDL_SCANCODE_Q, SDLK_q, KMOD_NONE, 'Q'},
        KeyCase{"ShiftQ", SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT, 'Q'},
        KeyCase{"CapsLockP", SDL_SCANCODE_P, SDLK_p, KMOD_CAPS, 'P'},
        KeyCase{"ShiftCapsLockP", SDL_SCANCODE_P, SDLK_p, KMOD_CAPS | KMOD_RSHIFT, 'P'},
        // AZERTY: the key labelled Q sits where QWERTY has A.
        KeyCase{"AzertyQ", SDL_SCANCODE_A, SDLK_q, KMOD_NONE, 'Q'},
        KeyCase{"AzertyA", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, 'A'},
        // A Cyrillic layout has no Latin letters: the key's position counts.
        KeyCase{"CyrillicAtQ", SDL_SCANCODE_Q, 0x439, KMOD_NONE, 'Q'},
        KeyCase{"CyrillicAtP", SDL_SCANCODE_P, 0x437, KMOD_NONE, 'P'},
        KeyCase{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, ' '},
        KeyCase{"Digit", SDL_SCANCODE_1, SDLK_1, KMOD_NONE, '1'},
        KeyCase{"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0},
        KeyCase{"LeftShift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
