#include "systems/web/WebKeyMap.h"

namespace platform {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One character, not from ASCII: UTF-8 lead byte plus its continuations.
bool isOneNonAsciiCharacter(std::string_view key) {
    if (key.empty() || static_cast<unsigned char>(key[0]) < 0xC0) return false;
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

std::int16_t gameKeyCode(std::string_view code, std::string_view key) {
    if (key.size() == 1 && isAsciiLetter(key[0])) {
        return static_cast<std::int16_t>(key[0] & ~0x20);  // its capital
    }
    // A letter position whose symbol is no Latin letter, or whose press an
    // input method (a Japanese one, say) has taken for itself.
    if (const char letter = positionCharacter(code, "Key", 'A', 'Z');
        letter && (isOneNonAsciiCharacter(key) || key == "Process")) {
        return letter;
    }
    if (const char digit = positionCharacter(code, "Digit", '0', '9')) return digit;  // Shift+1 is still 1
    if (key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80) return key[0];
    for (const NamedKey& named : kNamedKeys) {
        if (key == named.name) return named.code;
    }
    return 0;
}

}  // namespace platform
