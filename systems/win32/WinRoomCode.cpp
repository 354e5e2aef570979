// A new room's code from Windows' secure random source.

#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <cstdint>
#include <string>

#include "net/RoomCode.h"
#include "net/DesktopDuelLink.h"

namespace net {

std::string newRoomCode() {
    std::array<std::uint8_t, 8> bytes{};
    const NTSTATUS status =
        BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) throw net::DuelConnectError("no secure random source for a room code");
    return makeRoomCode(bytes);
}

}  // namespace net
