// Start-up, the endless title-and-match loop, and the way out.

#include <utility>

#include "game/Game.h"
#include "gfx/LifeBars.h"

namespace game {

Game::Game(Services services) : io_(std::move(services)) {
    // The duel is built only when the services carry one. Otherwise duelLive() stays false and
    // Form_Load runs only the title-and-match loop.
    if (io_.duel) duel_.emplace(*io_.duel, io_.duelCode);
}

void Game::setTimeBase() { st_.baseTick = io_.platform.ticks(); }

void Game::present() { io_.platform.present(io_.PIC.image()); }

void Game::life() { gfx::drawLifeBars(io_.PIC, st_.life1, st_.life2); }

void Game::drawCharacter(int x, int y, gfx::SheetCell cell) {
    io_.PIC.drawCell(io_.CHRr, x - 32, y - 32, cell.sx, cell.sy);
}

int Game::drawRange(int count, int offset) {
    // Both machines of a network match draw the same deals.
    const double r = duelPlaying_ ? matchRandom_.next() : io_.platform.random();
    // The draw is scaled by count and truncated, then offset. A draw of 0.5 with count 340 and
    // offset 30 gives 200.
    return static_cast<int>(r * count) + offset;
}

bool Game::oneIn(int n) { return drawRange(n, 0) == 0; }

void Game::Form_Load() {
    io_.platform.setWindowEvents(this);
    io_.platform.seedRandom();
    io_.CHRr.buildMirroredHalf();
    io_.platform.showWindow();
    // Lives start at 100 here, and TitleN and duelLobby set them to 100 again before each match.
    st_.life1 = 100;
    st_.life2 = 100;
    io_.CHRr.makePermanent();
    for (;;) {
        setTimeBase();
        // While a duel is live, each pass is a lobby then a match. Once it ends, showDuelEnd
        // clears duelPlaying_ and later passes go to the title menu.
        if (duelLive()) {
            duelLobby();
            if (!duelOver()) playMatch();
            if (duelOver()) showDuelEnd();
            continue;
        }
        TitleN();
        playMatch();
    }
}

// Rounds until a life runs out, then that match's victory banner.
void Game::playMatch() {
    for (;;) {
        io_.PIC.clear();
        st_.act1 = 0;
        st_.act2 = 0;
        life();
        setTimeBase();

        // Each fighter is placed 30 px in from the left and top, plus a drawn amount of up to 340
        // px across and 240 px down.
        st_.x1 = drawRange(340, 30);
        st_.y1 = drawRange(240, 30);
        st_.x2 = drawRange(340, 30);
        st_.y2 = drawRange(240, 30);
        st_.face = st_.x1 < st_.x2 ? 0 : 192;
        drawCharacter(st_.x1, st_.y1, gfx::pose::standing1(st_.face));
        drawCharacter(st_.x2, st_.y2, gfx::pose::standing2(st_.face));
        if (duelPlaying_) markOwnFighter();
        // The standing frame's length is drawn from 250 upward by up to 300.
        WAI(drawRange(300, 250));
        // Pacing returns early once a network match ends, so each stage checks and leaves the
        // round unfinished.
        if (duelOver()) return;

        setTimeBase();
        io_.PIC.clear();
        life();
        Han();
        if (duelOver()) return;
        // Player 1's loss is checked first, so when both lives run out in one round, player 2's
        // banner is shown.
        if (st_.life1 <= 0) {
            win2();
            return;
        }
        if (st_.life2 <= 0) {
            win1();
            return;
        }

        // The end-of-round tableau, where Han left the two fighters.
        setTimeBase();
        io_.PIC.clear();
        life();
        drawCharacter(st_.x1, st_.y1, gfx::pose::endOfRound1());
        drawCharacter(st_.x2, st_.y2, gfx::pose::endOfRound2());
        WAIT(10);
        if (duelOver()) return;
    }
}

void Game::Form_Unload(std::int16_t& /*Cancel*/) {
    Bgm(1);
    io_.platform.exitProcess();
}

}  // namespace game
