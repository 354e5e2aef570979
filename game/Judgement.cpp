// The judgement of a round and the victory banners.

#include <cstdlib>

#include "game/Game.h"

namespace game {

// A strike lands only when the centres are under 70 px apart across and under 60 px apart down.
// For example, x 100 and 165 with y 50 and 100 lands, while x 100 and 170 misses.
bool Game::strikeLands() const {
    return std::abs(st_.x1 - st_.x2) < 70 && std::abs(st_.y1 - st_.y2) < 60;
}

// Player 1's strike is judged before player 2's, and both can apply in one call. The frame counter
// is shared, so a second knock-back continues the first's numbering from the same time base.
void Game::Han() {
    int frame = 0;
    if (st_.act1 == 1) {
        PlayWav("don.WAV");
        // A direction of +1, when player 1 stands left, drives player 2 toward x 400. From x2 =
        // 300 that takes 21 frames, ending at 405, and frame k is held until k ms after the base.
        const int direction = st_.x1 < st_.x2 ? 1 : -1;
        if (strikeLands()) {
            // Player 2 flies to its edge, one frame per 5 px, all paced from one base.
            for (; direction > 0 ? st_.x2 <= 400 : st_.x2 >= 0; st_.x2 += 5 * direction) {
                io_.PIC.clear();
                ++frame;
                life();
                drawCharacter(st_.x1, st_.y1, gfx::pose::striking1(st_.face));
                drawCharacter(st_.x2, st_.y2, gfx::pose::knocked2(st_.face));
                WAIT(frame);
            }
            st_.life2 -= 15;
        } else {
            drawCharacter(st_.x1, st_.y1, gfx::pose::striking1(st_.face));
            drawCharacter(st_.x2, st_.y2, gfx::pose::standing2(st_.face));
            WAIT(200);
            st_.life1 -= 5;
        }
    }
    if (st_.act2 != 1) return;

    PlayWav("don.WAV");
    // The sign is reversed from player 1's case: when player 1 stands left, player 1 is driven
    // toward x 0.
    const int direction = st_.x1 < st_.x2 ? -1 : 1;
    if (strikeLands()) {
        for (; direction > 0 ? st_.x1 <= 400 : st_.x1 >= 0; st_.x1 += 5 * direction) {
            io_.PIC.clear();
            ++frame;
            life();
            drawCharacter(st_.x2, st_.y2, gfx::pose::striking2(st_.face));
            drawCharacter(st_.x1, st_.y1, gfx::pose::knocked1(st_.face));
            WAIT(frame);
        }
        st_.life1 -= 15;
    } else {
        drawCharacter(st_.x2, st_.y2, gfx::pose::striking2(st_.face));
        drawCharacter(st_.x1, st_.y1, gfx::pose::standing1(st_.face));
        WAIT(200);
        st_.life2 -= 5;
    }
}

// The time base is reset here, so the banner holds for 2000 ms from this call unless a network
// match ends first.
void Game::showBanner(const PlacedText& banner) {
    setTimeBase();
    io_.PIC.clear();
    io_.PIC.setPen(banner.x, banner.y);
    io_.PIC.print(banner.text);
    WAIT(2000);
}

void Game::win1() { showBanner(kPlayer1Wins); }
void Game::win2() { showBanner(kPlayer2Wins); }

}  // namespace game
