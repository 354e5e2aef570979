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

bool Game::idleScreenStill() const {
    if (!idleScreen_ || st_.keyQ != 0 || st_.keyP != 0) return false;
    return !duelPlaying_ || !duel_->readyForMatch();
}

void Game::WAIT(std::int32_t WA) { pace(WA, false); }

void Game::idlePass(std::int32_t WA) { pace(WA, true); }

void Game::pace(std::int32_t WA, bool idleLoop) {
    if (duelOver()) return;
    present();
    std::int64_t deadline = st_.baseTick + WA;
    for (;;) {
        io_.platform.pumpEvents();
        if (duelOver()) return;
        const std::int64_t now = io_.platform.ticks();
        const bool still = idleLoop && idleScreenStill();
        if (now > deadline) {
            if (!still || WA <= 0) return;
            // The passes due while the screen stands still would draw this
            // frame again and change nothing: they are skipped. After a long
            // sleep the first key is thus seen as it comes, not at the end
            // of a frame that nothing was drawn in.
            deadline += ((now - deadline - 1) / WA + 1) * WA;
        }
        if (still) {
            // Nothing to do until a key, a pad or the room: the page can
            // sleep until one comes instead of waking every frame.
            io_.platform.restUntilInput(deadline);
        } else if (idleScreen_) {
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
