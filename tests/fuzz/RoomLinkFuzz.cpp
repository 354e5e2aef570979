// Any text as a pasted room link: it is read as a link or refused with a
// one-line reason, and a link that is read writes out as a shared link that
// reads back as the same room.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/RoomLink.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const net::LinkReading reading = net::readRoomLink(text);
    if (!reading.link) {
        check(!reading.error.empty() && reading.error.find('\n') == std::string::npos && reading.error.size() < 300);
        return 0;
    }
    check(reading.link->port != 0 && !reading.link->host.empty());
    const std::string code = reading.link->code.value_or("0123456789AB");
    const net::LinkReading again = net::readRoomLink(net::shareLink(*reading.link, code));
    check(again.link && again.link->host == reading.link->host && again.link->port == reading.link->port &&
          again.link->secure == reading.link->secure && again.link->code == code);
    return 0;
}
