// A new room's code from Linux's secure random source.

#include <array>
#include <cstdint>
#include <random>

#include "net/DesktopDuelLink.h"
#include "net/RoomCode.h"

namespace net {

std::string newRoomCode() {
    std::random_device source;  // the kernel's random source on Linux
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = source();
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    return makeRoomCode(bytes);
}

}  // namespace net
