// Starts the game in the page: the canvas, pictures, text and sound.

#include <cstdio>
#include <exception>
#include <string>

#include "game/Game.h"
#include "platform/ExecutableDir.h"
#include "systems/web/WebForm1.h"
#include "systems/web/WebPlatform.h"
#include "systems/web/audio/WebSound.h"
#include "systems/web/text/MaskTextPainter.h"

int main() {
    try {
        platform::WebPlatform window(gfx::form1Window());
        gfx::MaskTextPainter text;
        gfx::Playfield PIC(gfx::fieldPicture(), text);
        gfx::Sheet CHRr(gfx::sheetPicture());
        const std::string exeDir = platform::executableDir();
        sound::WebSound sound(exeDir);
        game::Game game({window, PIC, CHRr, sound.media(), sound.effects(), exeDir});
        game.Form_Load();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "petaricons: %s\n", e.what());
        return 1;
    }
}
