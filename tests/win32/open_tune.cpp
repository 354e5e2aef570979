// Starts the tune the way the game does, by its bare name "data1.mid", and
// stops it again: exits 0 when it opened and played, 1 when it did not, 3
// when it runs under another code page than PETARI_CODE_PAGE names.
// The test copies it, with the tune, into folders of all kinds of names.

#include <windows.h>

#include <cstdlib>

#include "game/GameState.h"
#include "sound/Bgm.h"
#include "systems/win32/WinNotices.h"
#include "systems/win32/WinmmMediaLayer.h"

int main() {
    const char* codePage = std::getenv("PETARI_CODE_PAGE");
    if (codePage && GetACP() != static_cast<UINT>(std::atoi(codePage))) return 3;
    sound::WinNotices notices;
    sound::WinmmMediaLayer media(notices);
    game::GameState st;
    st.bgmFile = "data1.mid";
    sound::Bgm(st, media, sound::BgmStart);
    const bool started = st.bgmOn;
    sound::Bgm(st, media, sound::BgmStop);
    return started ? 0 : 1;
}
