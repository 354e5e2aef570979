#pragma once
// Key presses as a player makes them, on the layouts players use, with the
// code the game must get for each. Every side's key mapping runs against the
// whole table, each turning a row into its own system's key event.

#include <cstdint>
#include <ostream>
#include <string>

namespace keytable {

struct KeyPress {
    const char* name;
    // The physical key, as a US keyboard labels it: "Q", "1", "Space", "F1",
    // "LeftShift".
    const char* position;
    char32_t symbol;  // what the key types unshifted on the layout; 0 for none
    bool shift;
    bool capsLock;
    std::int16_t expected;
};

inline constexpr KeyPress kKeyPresses[] = {
    {"Q", "Q", U'q', false, false, 'Q'},
    {"ShiftQ", "Q", U'q', true, false, 'Q'},
    {"CapsLockP", "P", U'p', false, true, 'P'},
    {"ShiftCapsLockP", "P", U'p', true, true, 'P'},
    // AZERTY: the key labelled Q sits where QWERTY has A.
    {"AzertyQ", "A", U'q', false, false, 'Q'},
    {"AzertyA", "Q", U'a', false, false, 'A'},
    {"ShiftAzertyQ", "A", U'q', true, false, 'Q'},
    // A Cyrillic layout has no Latin letters: the key's position counts.
    {"CyrillicAtQ", "Q", U'\u0439', false, false, 'Q'},
    {"CyrillicAtP", "P", U'\u0437', false, false, 'P'},
    {"Space", "Space", U' ', false, false, ' '},
    {"Digit", "1", U'1', false, false, '1'},
    {"ShiftDigit", "1", U'1', true, false, '1'},
    {"F1", "F1", 0, false, false, 0},
    {"LeftShift", "LeftShift", 0, false, false, 0},
};

// Names a row in a test's failure message.
inline void PrintTo(const KeyPress& press, std::ostream* out) { *out << press.name; }

inline std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace keytable
