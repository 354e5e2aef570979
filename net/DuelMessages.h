#pragma once
// The lines two players' games send each other through a room, and a strict
// reader for them. What arrives is untrusted: any line that is not exactly
// one of these forms is refused with a reason, never acted on.
//
//   hello <version>            first, from both sides, once paired
//   strike <round> <micros>    this side's player struck <micros> after
//                              this side's standing frame of <round> showed
//   silent <round>             this side's window of <round> ran out
//   again                      this side's player asks for another match
//
// Rounds count from 1 through the whole time in the room. Numbers are plain
// decimal without a sign or leading zeros. The server's own lines ("server
// ...") are read here too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace net {

inline constexpr int duelProtocolVersion = 1;
// No line of ours is longer; anything longer is refused unread.
inline constexpr std::size_t longestDuelLine = 64;
// Bounds no honest line comes near.
inline constexpr std::int64_t mostRounds = 1'000'000;
inline constexpr std::int64_t longestReactionMicros = 10'000'000;

struct Hello {
    int version = duelProtocolVersion;
};
struct Strike {
    std::int64_t round = 0;
    std::int64_t micros = 0;
};
struct Silent {
    std::int64_t round = 0;
};
struct Again {};
struct ServerWaiting {};
struct ServerPaired {
    int player = 0;  // 1: this side opened the room
};
struct ServerPartnerLeft {};

using DuelMessage = std::variant<Hello, Strike, Silent, Again, ServerWaiting, ServerPaired, ServerPartnerLeft>;

enum class LineFault {
    None,
    WrongVersion,  // a hello of another version: the games cannot play together
    Malformed,     // not a line of ours at all
};

struct LineReading {
    std::optional<DuelMessage> message;
    LineFault fault = LineFault::None;
    std::string reason;  // one line, fit to show the player
};

LineReading readDuelLine(std::string_view line);

// The line for a message of ours (the server's are never written here).
std::string duelLine(const DuelMessage& message);

}  // namespace net
