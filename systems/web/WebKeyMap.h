#pragma once
// Which key code the game gets for a browser key event. Pure, so it is
// tested natively as well as in the browser build.

#include <cstdint>
#include <string_view>

namespace platform {

// `code` is the event's physical key (KeyboardEvent.code, "KeyQ"), `key`
// the character or name it produces (KeyboardEvent.key, "q", "Q", "й",
// "Enter"). On a layout with Latin letters a key is named by the letter it
// types, not by its position or case, so Shift and Caps Lock change nothing
// and the key labelled Q counts wherever it lies (AZERTY, Dvorak). On a
// layout without Latin letters (Cyrillic, Greek, Hebrew, Thai...) a letter
// key is named by its position, whatever it types (Greek's Q position types
// ';', Hebrew's '/'), as it is on any layout when the browser cannot say what
// it types ("Unidentified") or an input method takes the keys ("Process").
// Digits are named by their key, other keys by their ASCII character or
// control code, or 0.
std::int16_t gameKeyCode(std::string_view code, std::string_view key, bool latinLayout);

// A key event as the page queued it, with what the keyboard's layout map
// (navigator.keyboard.getLayoutMap(), where the browser has one) said then.
struct BrowserKeyEvent {
    std::string_view code;
    std::string_view key;
    // 1 when the map names a Latin letter on some letter key, 0 when it
    // names none, -1 without a map.
    int layoutMapLatin = -1;
    // What the map names this key unshifted ("q"), or "".
    std::string_view layoutMapKey;
};

// Names keys as they come. Whether the layout types Latin letters comes
// from the layout map; without one, from the letter keys seen so far: the
// last that typed a letter tells, and until one has, positions count.
class WebKeyNamer {
public:
    std::int16_t gameKeyCode(const BrowserKeyEvent& event);

private:
    bool latinSeen_ = false;
};

}  // namespace platform
