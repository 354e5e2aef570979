#pragma once
// A room's link as players paste it: the page's address with the room in
// its fragment (https://host/#duel=CODE), the WebSocket's own address
// (wss://host/duel/CODE), either without TLS (http://, ws://), or just
// host:port/duel/CODE. A server's address with no room in it asks for a new
// room. Everything here is plain text work: no network is touched.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

struct RoomLink {
    bool secure = false;  // TLS (https, wss)
    std::string host;     // lower case; an IPv6 address without its brackets
    std::uint16_t port = 0;
    std::optional<std::string> code;  // none: open a new room
};

// The link, or a one-line reason why it is not one.
struct LinkReading {
    std::optional<RoomLink> link;
    std::string error;
};

// Links longer than this are refused before they are read.
inline constexpr std::size_t longestLink = 2048;

LinkReading readRoomLink(std::string_view text);

// host, host:port or [v6]:port, the port left out when it is the scheme's own.
std::string hostAndPort(const RoomLink& link);
// The WebSocket's path for a room: /duel/CODE.
std::string roomPath(std::string_view code);
// The link a player shares: the page's address with the room in its
// fragment, as the browser shows it.
std::string shareLink(const RoomLink& server, std::string_view code);

}  // namespace net
