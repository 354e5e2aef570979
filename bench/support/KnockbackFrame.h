#pragma once
// The frame the benchmarks draw: one step of a knock-back, composed as the
// judgement composes it. Player 1 at (150, 120) has struck; player 2 flies
// right from x 200 in steps of 5, and starts again once past the edge.

#include "gfx/LifeBars.h"
#include "gfx/Playfield.h"
#include "gfx/Poses.h"
#include "gfx/Sheet.h"

namespace bench {

struct KnockbackFrame {
    int x2 = 200;

    void compose(gfx::Playfield& PIC, const gfx::Sheet& CHRr) {
        x2 = x2 >= 400 ? 200 : x2 + 5;
        PIC.clear();
        gfx::drawLifeBars(PIC, 85, 70);
        const gfx::SheetCell striker = gfx::pose::striking1(0), struck = gfx::pose::knocked2(0);
        PIC.drawCell(CHRr, 150 - 32, 120 - 32, striker.sx, striker.sy);
        PIC.drawCell(CHRr, x2 - 32, 150 - 32, struck.sx, struck.sy);
    }
};

}  // namespace bench
