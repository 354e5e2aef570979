// The title screen: Q moves the cursor over the four kinds of match, P
// confirms, and the chosen match starts with its music.

#include "game/Game.h"

namespace game {

void Game::TitleN() {
    idleScreen_ = true;
    Bgm(1);
    st_.life1 = 100;
    st_.life2 = 100;
    st_.cursor = 0;
    st_.mode = 0;
    for (;;) {
        io_.PIC.clear();
        for (const PlacedText& line : kTitleLines) {
            io_.PIC.setPen(line.x, line.y);
            io_.PIC.print(line.text);
        }
        io_.PIC.drawCell(io_.CHRr, 95, 155 + 20 * st_.cursor, gfx::pose::menuCursor().sx,
                         gfx::pose::menuCursor().sy);
        setTimeBase();
        idlePass(100);
        if (st_.keyQ == -1 && ++st_.cursor == 4) st_.cursor = 0;
        if (st_.keyP == -1) {
            idleScreen_ = false;
            PlayWav("koe.WAV");
            st_.mode = st_.cursor;
            break;
        }
    }
    st_.bgmFile = "data1.mid";
    Bgm(1);
    Bgm(0);
    setTimeBase();
    WAIT(300);
    st_.keyQ = 0;
    st_.keyP = 0;
}

}  // namespace game
