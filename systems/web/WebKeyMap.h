#pragma once
// Which key code the game gets for a browser key event. Pure, so it is
// tested natively as well as in the browser build.

#include <cstdint>
#include <string_view>

namespace platform {

// `code` is the event's physical key (KeyboardEvent.code, "KeyQ"), `key`
// the character or name it produces (KeyboardEvent.key, "q", "Q", "й",
// "Enter"). Letter keys are named by the letter on the key, not by the
// character it types, so Shift and Caps Lock change nothing and the key
// labelled Q counts on any Latin layout; on layouts without Latin letters
// the key's position names it instead, as it does while an input method
// takes the keys ("Process"). Digits are named by their key, other
// keys by their ASCII character or control code, or 0.
std::int16_t gameKeyCode(std::string_view code, std::string_view key);

}  // namespace platform
