#pragma once
// The messages the duel server itself sends into a room, and its close
// codes. Everything else a player receives is the other player's message,
// relayed as it was sent; a game message never begins with "server ". A
// message sent while alone in the room reaches nobody.

#include <cstdint>
#include <string_view>

namespace net {

inline constexpr std::string_view serverMessagePrefix = "server ";
// To the room's opener once it is waiting, and to both when the second
// arrives: which player this connection is (the opener is player 1).
inline constexpr std::string_view serverWaiting = "server waiting";
inline constexpr std::string_view serverPairedAsPlayer1 = "server paired 1";
inline constexpr std::string_view serverPairedAsPlayer2 = "server paired 2";
// To the one who stays when the other leaves; a close follows.
inline constexpr std::string_view serverPartnerLeft = "server partner left";

// Close codes of the server's own (the WebSocket private range), each with
// its reason text.
inline constexpr std::uint16_t closeRoomFull = 4001;
inline constexpr std::string_view closeRoomFullReason = "room full";
inline constexpr std::uint16_t closePartnerLeft = 4002;
inline constexpr std::string_view closePartnerLeftReason = "partner left";
inline constexpr std::uint16_t closeRoomExpired = 4003;
inline constexpr std::string_view closeRoomExpiredReason = "nobody joined in time";
inline constexpr std::uint16_t closeTooManyMessages = 4004;
inline constexpr std::string_view closeTooManyMessagesReason = "too many messages";
inline constexpr std::uint16_t closeNoPong = 4005;
inline constexpr std::string_view closeNoPongReason = "no answer to pings";

}  // namespace net
