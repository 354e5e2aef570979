// WAIT, the one pacing primitive: every frame is presented by it and held
// until the shared time base plus the frame's length has passed.

#include <algorithm>

#include "game/Game.h"

namespace game {

bool Game::passed(std::int64_t deadline) { return deadline < io_.platform.ticks(); }

void Game::restBefore(std::int64_t deadline, int capMs) {
    // The counter passes the deadline when it reads deadline + 1. Sleep until
    // about a millisecond before that (a wake-up on the event queue may come
    // early, never much late); the last stretch is polled.
    const std::int64_t untilPassed = deadline + 1 - io_.platform.ticks();
    if (untilPassed > 1) {
        io_.platform.waitForEvent(static_cast<int>(std::min<std::int64_t>(untilPassed - 1, capMs)));
    }
}

void Game::WAIT(std::int32_t WA) {
    present();
    const std::int64_t deadline = st_.baseTick + WA;
    for (;;) {
        io_.platform.pumpEvents();
        if (passed(deadline)) return;
        restBefore(deadline, 1000);
    }
}

}  // namespace game
