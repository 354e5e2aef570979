// Starts the game in the page: the canvas, pictures, text and sound.

#include <cstdio>
#include <exception>
#include <string>

#include "game/Game.h"
#include "gfx/TextPainter.h"
#include "platform/ExecutableDir.h"
#include "sound/SilentSound.h"
#include "systems/web/WebForm1.h"
#include "systems/web/WebPlatform.h"

int main() {
    try {
        platform::WebPlatform window(gfx::form1Window());
        // Temporary: no text and no sound on the web side yet.
        gfx::NoTextPainter text;
        gfx::Playfield PIC(gfx::fieldPicture(), text);
        gfx::Sheet CHRr(gfx::sheetPicture());
        const std::string exeDir = platform::executableDir();
        sound::SilentMediaLayer media;
        sound::SilentEffectPlayer effects;
        game::Game game({window, PIC, CHRr, media, effects, exeDir});
        game.Form_Load();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "petaricons: %s\n", e.what());
        return 1;
    }
}
