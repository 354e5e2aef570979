#pragma once
// Key codes handed to the game's key procedures. A letter key is reported by
// its capital letter, whatever Shift or Caps Lock do to the character it types.

#include <cstdint>

namespace platform {

constexpr std::int16_t KEY_P = 'P';
constexpr std::int16_t KEY_Q = 'Q';

}  // namespace platform
