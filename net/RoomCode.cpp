/*
 * Makes room codes from random bytes and checks typed ones against the header's 32-character
 * alphabet.
 */
#include "net/RoomCode.h"

namespace net {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::optional<std::string> normalRoomCode(std::string_view text) {
    if (text.size() != roomCodeLength) return std::nullopt;
    std::string code;
    code.reserve(roomCodeLength);
    for (const char c : text) {
        const char u = upper(c);
        // Any character outside the alphabet after upper-casing, I, L, O and U included, refuses
        // the whole text.
        if (roomCodeAlphabet.find(u) == std::string_view::npos) return std::nullopt;
        code.push_back(u);
    }
    return code;
}

std::string makeRoomCode(const std::array<std::uint8_t, 8>& randomBytes) {
    std::uint64_t bits = 0;
    for (const std::uint8_t byte : randomBytes) bits = bits << 8 | byte;
    std::string code(roomCodeLength, '0');
    // Characters fill from the last back, each taking the low 5 bits, so the first byte's top 4
    // bits go unused.
    for (std::size_t i = roomCodeLength; i-- > 0;) {
        code[i] = roomCodeAlphabet[bits & 31];
        bits >>= 5;
    }
    return code;
}

}  // namespace net
