// Which game key an SDL key event becomes, for every press of the shared key
// table.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string_view>

#include "support/KeyTable.h"
#include "systems/sdl/KeyMap.h"

namespace {

using keytable::KeyPress;

// The SDL event a row's key press makes.
SDL_Keysym sdlKey(const KeyPress& press) {
    SDL_Keysym key{};
    const std::string_view position = press.position;
    if (position.size() == 1 && position[0] >= 'A' && position[0] <= 'Z') {
        key.scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (position[0] - 'A'));
    } else if (position == "1") {
        key.scancode = SDL_SCANCODE_1;
    } else if (position == "Space") {
        key.scancode = SDL_SCANCODE_SPACE;
    } else if (position == "F1") {
        key.scancode = SDL_SCANCODE_F1;
    } else if (position == "LeftShift") {
        key.scancode = SDL_SCANCODE_LSHIFT;
    }
    // SDL's symbol is the unshifted character, or the key's own code.
    key.sym = press.symbol ? static_cast<SDL_Keycode>(press.symbol) : SDL_SCANCODE_TO_KEYCODE(key.scancode);
    key.mod = static_cast<Uint16>((press.shift ? KMOD_LSHIFT : 0) | (press.capsLock ? KMOD_CAPS : 0));
    return key;
}

class KeyMap : public ::testing::TestWithParam<KeyPress> {};

TEST_P(KeyMap, NamesTheKeyNotTheCharacterItTypes) {
    EXPECT_EQ(platform::gameKeyCode(sdlKey(GetParam())), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyMap, ::testing::ValuesIn(keytable::kKeyPresses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
