#pragma once
// Key presses as a player makes them, on the layouts players use, with the
// code the game must get for each. Every side's key mapping runs against the
// whole table, each turning a row into its own system's key event.

#include <cstdint>
#include <ostream>
#include <string>

namespace keytable {

// What a layout's letter keys type unshifted, by position: the keys a US
// keyboard labels A to Z, in that order.
struct Layout {
    const char* name;
    char32_t letters[26];
};

inline constexpr Layout kQwerty{"QWERTY", {U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i',
                                           U'j', U'k', U'l', U'm', U'n', U'o', U'p', U'q', U'r',
                                           U's', U't', U'u', U'v', U'w', U'x', U'y', U'z'}};
// Q and A change places, W and Z too; M's position types a comma.
inline constexpr Layout kAzerty{"AZERTY", {U'q', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i',
                                           U'j', U'k', U'l', U',', U'n', U'o', U'p', U'a', U'r',
                                           U's', U't', U'u', U'v', U'z', U'x', U'y', U'w'}};
// Latin, with Q where QWERTY has X and P where it has R; QWERTY's Q
// position types an apostrophe.
inline constexpr Layout kDvorak{"Dvorak", {U'a', U'x', U'j', U'e', U'.', U'u', U'i', U'd', U'c',
                                           U'h', U't', U'n', U'm', U'b', U'r', U'l', U'\'', U'p',
                                           U'o', U'y', U'g', U'k', U',', U'q', U'f', U';'}};
// No Latin letters, and Q's position types a semicolon.
inline constexpr Layout kGreek{"Greek", {U'\u03b1', U'\u03b2', U'\u03c8', U'\u03b4', U'\u03b5', U'\u03c6',
                                         U'\u03b3', U'\u03b7', U'\u03b9', U'\u03be', U'\u03ba', U'\u03bb',
                                         U'\u03bc', U'\u03bd', U'\u03bf', U'\u03c0', U';', U'\u03c1',
                                         U'\u03c3', U'\u03c4', U'\u03b8', U'\u03c9', U'\u03c2', U'\u03c7',
                                         U'\u03c5', U'\u03b6'}};
// No Latin letters; Q's position types a slash, W's an apostrophe.
inline constexpr Layout kHebrew{"Hebrew", {U'\u05e9', U'\u05e0', U'\u05d1', U'\u05d2', U'\u05e7', U'\u05db',
                                           U'\u05e2', U'\u05d9', U'\u05df', U'\u05d7', U'\u05dc', U'\u05da',
                                           U'\u05e6', U'\u05de', U'\u05dd', U'\u05e4', U'/', U'\u05e8',
                                           U'\u05d3', U'\u05d0', U'\u05d5', U'\u05d4', U'\'', U'\u05e1',
                                           U'\u05d8', U'\u05d6'}};
inline constexpr Layout kRussian{"Russian", {U'\u0444', U'\u0438', U'\u0441', U'\u0432', U'\u0443', U'\u0430',
                                             U'\u043f', U'\u0440', U'\u0448', U'\u043e', U'\u043b', U'\u0434',
                                             U'\u044c', U'\u0442', U'\u0449', U'\u0437', U'\u0439', U'\u043a',
                                             U'\u044b', U'\u0435', U'\u0433', U'\u043c', U'\u0446', U'\u0447',
                                             U'\u043d', U'\u044f'}};
// Three bytes a character in UTF-8 from here on.
inline constexpr Layout kThai{"Thai", {U'\u0e1f', U'\u0e34', U'\u0e41', U'\u0e01', U'\u0e33', U'\u0e14',
                                       U'\u0e40', U'\u0e49', U'\u0e23', U'\u0e48', U'\u0e32', U'\u0e2a',
                                       U'\u0e17', U'\u0e37', U'\u0e19', U'\u0e22', U'\u0e46', U'\u0e1e',
                                       U'\u0e2b', U'\u0e30', U'\u0e35', U'\u0e2d', U'\u0e44', U'\u0e1b',
                                       U'\u0e31', U'\u0e1c'}};
inline constexpr Layout kDevanagari{"Devanagari",
                                    {U'\u094b', U'\u0935', U'\u092e', U'\u094d', U'\u093e', U'\u093f',
                                     U'\u0941', U'\u092a', U'\u0917', U'\u0930', U'\u0915', U'\u0924',
                                     U'\u0938', U'\u0932', U'\u0926', U'\u091c', U'\u094c', U'\u0940',
                                     U'\u0947', U'\u0942', U'\u0939', U'\u0928', U'\u0948', U'\u0902',
                                     U'\u092c', U'\u0946'}};
inline constexpr Layout kGeorgian{"Georgian", {U'\u10d0', U'\u10d1', U'\u10ea', U'\u10d3', U'\u10d4', U'\u10e4',
                                               U'\u10d2', U'\u10f0', U'\u10d8', U'\u10ef', U'\u10d9', U'\u10da',
                                               U'\u10db', U'\u10dc', U'\u10dd', U'\u10de', U'\u10e5', U'\u10e0',
                                               U'\u10e1', U'\u10e2', U'\u10e3', U'\u10d5', U'\u10ec', U'\u10ee',
                                               U'\u10e7', U'\u10d6'}};

struct KeyPress {
    const char* name;
    const Layout* layout;
    // The physical key, as a US keyboard labels it: "Q", "1", "Space", "F1",
    // "LeftShift".
    const char* position;
    char32_t symbol;  // what the key types unshifted on the layout; 0 for none
    bool shift;
    bool capsLock;
    std::int16_t expected;
};

// On a layout with Latin letters a key is named by what it types, wherever
// it lies; on one without, a letter key is named by its position.
inline constexpr KeyPress kKeyPresses[] = {
    {"Q", &kQwerty, "Q", U'q', false, false, 'Q'},
    {"ShiftQ", &kQwerty, "Q", U'q', true, false, 'Q'},
    {"CapsLockP", &kQwerty, "P", U'p', false, true, 'P'},
    {"ShiftCapsLockP", &kQwerty, "P", U'p', true, true, 'P'},
    // AZERTY: the key labelled Q sits where QWERTY has A.
    {"AzertyQ", &kAzerty, "A", U'q', false, false, 'Q'},
    {"AzertyA", &kAzerty, "Q", U'a', false, false, 'A'},
    {"ShiftAzertyQ", &kAzerty, "A", U'q', true, false, 'Q'},
    {"AzertyCommaAtM", &kAzerty, "M", U',', false, false, ','},
    // Dvorak: what QWERTY's Q and P positions type is no Q or P.
    {"DvorakQ", &kDvorak, "X", U'q', false, false, 'Q'},
    {"DvorakP", &kDvorak, "R", U'p', false, false, 'P'},
    {"DvorakApostropheAtQ", &kDvorak, "Q", U'\'', false, false, '\''},
    {"DvorakLAtP", &kDvorak, "P", U'l', false, false, 'L'},
    // Layouts without Latin letters: the key's position counts, whether it
    // types a letter of its own or ASCII punctuation.
    {"CyrillicAtQ", &kRussian, "Q", U'\u0439', false, false, 'Q'},
    {"CyrillicAtP", &kRussian, "P", U'\u0437', false, false, 'P'},
    {"GreekSemicolonAtQ", &kGreek, "Q", U';', false, false, 'Q'},
    {"ShiftGreekSemicolonAtQ", &kGreek, "Q", U';', true, false, 'Q'},
    {"GreekAtP", &kGreek, "P", U'\u03c0', false, false, 'P'},
    {"HebrewSlashAtQ", &kHebrew, "Q", U'/', false, false, 'Q'},
    {"HebrewAtP", &kHebrew, "P", U'\u05e4', false, false, 'P'},
    {"ThaiAtQ", &kThai, "Q", U'\u0e46', false, false, 'Q'},
    {"ThaiAtP", &kThai, "P", U'\u0e22', false, false, 'P'},
    {"DevanagariAtQ", &kDevanagari, "Q", U'\u094c', false, false, 'Q'},
    {"DevanagariAtP", &kDevanagari, "P", U'\u091c', false, false, 'P'},
    {"GeorgianAtQ", &kGeorgian, "Q", U'\u10e5', false, false, 'Q'},
    {"GeorgianAtP", &kGeorgian, "P", U'\u10de', false, false, 'P'},
    {"GreekSpace", &kGreek, "Space", U' ', false, false, ' '},
    {"Space", &kQwerty, "Space", U' ', false, false, ' '},
    {"Digit", &kQwerty, "1", U'1', false, false, '1'},
    {"ShiftDigit", &kQwerty, "1", U'1', true, false, '1'},
    {"F1", &kQwerty, "F1", 0, false, false, 0},
    {"LeftShift", &kQwerty, "LeftShift", 0, false, false, 0},
};

// What a layout types at a letter position ('A' to 'Z'), or 0 for another key.
inline constexpr char32_t typedAt(const Layout& layout, const char* position) {
    const char p = position[0];
    if (p < 'A' || p > 'Z' || position[1] != '\0') return 0;
    return layout.letters[p - 'A'];
}

// Names a row in a test's failure message.
inline void PrintTo(const KeyPress& press, std::ostream* out) { *out << press.name; }

// Each letter key's row types what its layout says it does.
constexpr bool rowsMatchTheirLayouts() {
    for (const KeyPress& press : kKeyPresses) {
        const char32_t typed = typedAt(*press.layout, press.position);
        if (typed != 0 && typed != press.symbol) return false;
    }
    return true;
}
static_assert(rowsMatchTheirLayouts());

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
