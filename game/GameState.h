#pragma once
// The game's one shared record. Every game procedure and the tune share it;
// it lives as long as the process and is never cleared as a whole.

#include <cstdint>
#include <string>

namespace game {

struct GameState {
    std::int64_t baseTick = 0;  // time base every wait counts from (64-bit: never wraps)
    std::int32_t x1 = 0;        // player 1's centre
    std::int32_t y1 = 0;
    std::int32_t life1 = 0;
    std::int32_t x2 = 0;        // player 2's centre
    std::int32_t y2 = 0;
    std::int32_t life2 = 0;
    std::int16_t keyQ = 0;      // -1 while Q is held, else 0
    std::int16_t keyP = 0;      // -1 while P is held, else 0
    std::int32_t face = 0;      // 0 when player 1 stands left of player 2, else 192
    std::int32_t act1 = 0;      // 1 when player 1 struck first this round
    std::int32_t act2 = 0;      // 1 when player 2 (or the computer) struck first
    std::string bgmFile;        // the tune's file name; empty until a match is chosen
    bool bgmOn = false;         // the tune has been started and not stopped
    std::int32_t cursor = 0;    // title menu row, 0..3
    std::int32_t mode = 0;      // 0 two players, 1..3 the computer's level
};

}  // namespace game
