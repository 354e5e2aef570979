#pragma once
// A room's code: 12 characters of Crockford's base32 (the digits and the
// letters but I, L, O and U), 60 bits in all, made by the client that opens
// the room from its system's secure random source. Codes are read without
// regard to case; any other form is not a code.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

inline constexpr std::size_t roomCodeLength = 12;
inline constexpr std::string_view roomCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// The code in its usual spelling (upper case), or nothing if the text is
// not a code.
std::optional<std::string> normalRoomCode(std::string_view text);

// A code from 8 random bytes; only their low 60 bits are used, so every
// code is equally likely when the bytes are.
std::string makeRoomCode(const std::array<std::uint8_t, 8>& randomBytes);

}  // namespace net
