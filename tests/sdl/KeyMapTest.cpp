// Which game key an SDL key event becomes, for every press of the shared key
// table.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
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

// What SDL's keymap says the row's layout types on each letter key.
platform::LetterKeySymbols letterKeys(const keytable::Layout& layout) {
    platform::LetterKeySymbols letters{};
    for (std::size_t i = 0; i < letters.size(); ++i) letters[i] = static_cast<std::int32_t>(layout.letters[i]);
    return letters;
}

TEST_P(KeyMap, NamesTheKeyNotTheCharacterItTypes) {
    const bool latin = platform::typesLatinLetters(letterKeys(*GetParam().layout));
    EXPECT_EQ(platform::gameKeyCode(sdlKey(GetParam()), latin), GetParam().expected)
        << GetParam().layout->name << (latin ? " (Latin)" : " (not Latin)");
}

// SDL's own keymap, on a video driver without a window system's layout
// (offscreen), is US QWERTY: the keys are named by their symbols.
TEST(KeyMapOnTheCurrentLayout, ReadsTheLayoutFromSdl) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Keysym q{};
    q.scancode = SDL_SCANCODE_Q;
    q.sym = SDLK_q;
    EXPECT_EQ(platform::gameKeyCode(q), 'Q');
    SDL_Keysym apostropheAtQ = q;
    apostropheAtQ.sym = '\'';
    EXPECT_EQ(platform::gameKeyCode(apostropheAtQ), '\'');
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyMap, ::testing::ValuesIn(keytable::kKeyPresses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
