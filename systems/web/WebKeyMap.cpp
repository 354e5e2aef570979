#include "systems/web/WebKeyMap.h"

namespace platform {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isOneAsciiLetter(std::string_view key) { return key.size() == 1 && isAsciiLetter(key[0]); }

// One character, not from ASCII, of any length in UTF-8 (Cyrillic and Greek
// take two bytes, Thai and Devanagari three): lead byte plus continuations.
bool isOneNonAsciiCharacter(std::string_view key) {
    if (key.empty() || static_cast<unsigned char>(key[0]) < 0xC0) return false;
    const unsigned char lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (key.size() != length) return false;
    for (std::size_t i = 1; i < key.size(); ++i) {
        if ((static_cast<unsigned char>(key[i]) & 0xC0) != 0x80) return false;
    }
    return true;
}

// The trailing letter or digit of "KeyQ" or "Digit1", or 0.
char positionCharacter(std::string_view code, std::string_view prefix, char first, char last) {
    if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return 0;
    const char c = code.back();
    return c >= first && c <= last ? c : 0;
}

struct NamedKey {
    std::string_view name;
    std::int16_t code;
};

// Keys whose desktop symbol is an ASCII control code.
constexpr NamedKey kNamedKeys[] = {
    {"Backspace", 8}, {"Tab", 9}, {"Enter", 13}, {"Escape", 27}, {"Delete", 127},
};

}  // namespace

std::int16_t gameKeyCode(std::string_view code, std::string_view key, bool latinLayout) {
    if (const char letter = positionCharacter(code, "Key", 'A', 'Z');
        letter && (!latinLayout || key == "Unidentified" || key == "Process")) {
        return letter;
    }
    if (isOneAsciiLetter(key)) return static_cast<std::int16_t>(key[0] & ~0x20);  // its capital
    if (const char digit = positionCharacter(code, "Digit", '0', '9')) return digit;  // Shift+1 is still 1
    if (key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80) return key[0];
    for (const NamedKey& named : kNamedKeys) {
        if (key == named.name) return named.code;
    }
    return 0;
}

std::int16_t WebKeyNamer::gameKeyCode(const BrowserKeyEvent& event) {
    const bool letterKey = positionCharacter(event.code, "Key", 'A', 'Z') != 0;
    if (event.layoutMapLatin >= 0) {
        // Where the map names a Latin layout, a letter key is named as the
        // map names it: a browser that maps a layout without Latin letters
        // to the player's Latin one (as Chromium does) sends Greek's ';' as
        // the key of the Q position, which the map still calls "q".
        const bool latin = event.layoutMapLatin == 1;
        const bool mapNamesIt = latin && letterKey && !event.layoutMapKey.empty() &&
                                event.key != "Unidentified" && event.key != "Process";
        return platform::gameKeyCode(event.code, mapNamesIt ? event.layoutMapKey : event.key, latin);
    }
    if (letterKey) {
        if (isOneAsciiLetter(event.key)) latinSeen_ = true;
        if (isOneNonAsciiCharacter(event.key)) latinSeen_ = false;
    }
    return platform::gameKeyCode(event.code, event.key, latinSeen_);
}

}  // namespace platform
