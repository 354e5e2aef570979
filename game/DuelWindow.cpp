// The duel window: the span of one round in which the first strike is taken,
// by player 1's Q, player 2's P, or the computer in player 2's place.

#include <cstdlib>

#include "game/Game.h"

namespace game {

namespace {
// Between passes of the two-player and level 1 and 2 windows the loop may
// sleep, but not so long that the tune's upkeep falls behind.
constexpr int kMaxRestMs = 4;
}  // namespace

void Game::WAI(std::int32_t WA) {
    if (duelPlaying_) return duelWindow(WA);
    present();

    // Levels 1 and 2 decide once, before any event is pumped.
    const int dx = std::abs(st_.x1 - st_.x2);
    const int dy = std::abs(st_.y1 - st_.y2);
    if (st_.mode == 1 && oneIn(5)) {
        st_.act2 = 1;
        return;
    }
    if (st_.mode == 2 && dx < 120 && dy < 90 && oneIn(3)) {
        st_.act2 = 1;
        return;
    }

    const std::int64_t deadline = st_.baseTick + WA;
    for (;;) {
        io_.platform.pumpEvents();
        Bgm(2);
        if (st_.keyQ == -1) {
            st_.act1 = 1;
            st_.keyQ = 0;
            return;
        }
        if (st_.mode == 0 && st_.keyP == -1) {
            st_.act2 = 1;
            st_.keyP = 0;
            return;
        }
        // Level 3 draws its chance once per pass: the pass rate is its clock,
        // so its loop never sleeps.
        if (st_.mode == 3 && oneIn(500) && dx < 100 && dy < 80 && oneIn(3)) {
            st_.act2 = 1;
            return;
        }
        if (passed(deadline)) return;
        if (st_.mode != 3) restBefore(deadline, kMaxRestMs);
    }
}

}  // namespace game
