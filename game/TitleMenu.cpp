// The title screen: Q moves the cursor over the four kinds of match, P
// confirms, and the chosen match starts with its music.

#include "game/Game.h"

namespace game {

namespace {

struct MenuLine {
    int x, y;
    const char* text;
};

// Wide spaces are U+3000, the subtitle's tildes U+FF5E.
constexpr MenuLine kMenuLines[] = {
    {135, 80, "ペ\u3000タ\u3000リ\u3000コ\u3000ン\u3000ズ\u3000!!"},
    {150, 100, "\uFF5Eミゼルコタンポ\uFF5E"},
    {170, 180, "2P対戦"},
    {160, 200, "COM戦\u3000Lv.1"},
    {160, 220, "COM戦\u3000LV.2"},
    {160, 240, "COM戦\u3000LV.3"},
    {152, 270, "制作\u3000PLOVERAX"},
};

}  // namespace

void Game::TitleN() {
    Bgm(1);
    st_.life1 = 100;
    st_.life2 = 100;
    st_.cursor = 0;
    st_.mode = 0;
    for (;;) {
        io_.PIC.clear();
        for (const MenuLine& line : kMenuLines) {
            io_.PIC.setPen(line.x, line.y);
            io_.PIC.print(line.text);
        }
        io_.PIC.drawCell(io_.CHRr, 95, 155 + 20 * st_.cursor, gfx::pose::menuCursor().sx,
                         gfx::pose::menuCursor().sy);
        setTimeBase();
        WAIT(100);
        if (st_.keyQ == -1 && ++st_.cursor == 4) st_.cursor = 0;
        if (st_.keyP == -1) {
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
