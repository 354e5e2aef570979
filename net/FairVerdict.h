#pragma once
// Who struck first in a round played on two machines. Each side times its
// own player from the moment its own screen showed the round, so the
// network's delay never enters the comparison: the earlier reaction wins,
// both bounded by the deal's one window length, and a tie goes to player 1,
// who has the first look within a pass at one keyboard too.

#include <cstdint>
#include <optional>

namespace net {

// A side's reaction in microseconds from its standing frame; nothing when
// its window ran out without a strike.
using Reaction = std::optional<std::int64_t>;

enum class Striker { Nobody, Player1, Player2 };

// The end of a window of windowMs milliseconds, in microseconds, exclusive.
// A strike counts while a millisecond counter still reads no more than the
// window's length after the frame, as in a round at one keyboard.
constexpr std::int64_t windowEndMicros(int windowMs) { return (static_cast<std::int64_t>(windowMs) + 1) * 1000; }

constexpr bool insideWindow(std::int64_t micros, int windowMs) {
    return micros >= 0 && micros < windowEndMicros(windowMs);
}

// A reaction outside the window counts as none.
Striker fairVerdict(int windowMs, Reaction player1, Reaction player2);

}  // namespace net
