// WAIT, the one pacing primitive: every frame is presented by it and held
// until the shared time base plus the frame's length has passed.

#include <algorithm>

#include "game/Game.h"

namespace game {

bool Game::passed(std::int64_t deadline) { return deadline < io_.platform.ticks(); }

void Game::restBefore(std::int64_t deadline, int capMs) {
    // The counter passes the deadline when it reads deadline + 1. Sleep
    // until then, or for capMs, or until an event comes; whatever of it the
    // platform cannot time exactly is polled by the caller's loop.
    const std::int64_t passedAt = deadline + 1;
    io_.platform.waitForEventUntil(std::min(passedAt, io_.platform.ticks() + capMs + 1));
}

void Game::WAIT(std::int32_t WA) {
    if (duelOver()) return;
    present();
    const std::int64_t deadline = st_.baseTick + WA;
    for (;;) {
        io_.platform.pumpEvents();
        if (duelOver() || passed(deadline)) return;
        if (idleScreen_) {
            // Nothing on an idle screen needs its frame to end on the
            // millisecond: sleep past the deadline instead of polling its
            // last millisecond, which costs a busy system most of its time.
            io_.platform.restPast(deadline);
        } else {
            restBefore(deadline, 1000);
        }
    }
}

}  // namespace game
