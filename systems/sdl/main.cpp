// Starts the game: the real window, pictures, text, music and effects.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "game/Game.h"
#include "platform/ExecutableDir.h"
#include "systems/sdl/Form1.h"
#include "systems/sdl/GameSound.h"
#include "systems/sdl/SdlPlatform.h"
#include "systems/sdl/TtfTextPainter.h"

int main(int argc, char** argv) {
    try {
        platform::WindowSpec look = gfx::form1Window();
        // The only argument the game knows; any other is left alone, as before.
        for (int i = 1; i < argc; ++i) {
            if (std::string_view(argv[i]) == "--fullscreen") look.fullscreen = true;
        }
        platform::SdlPlatform window(look);
        const auto text = gfx::openGameTextPainter();
        gfx::Playfield PIC(gfx::fieldPicture(), *text);
        gfx::Sheet CHRr(gfx::sheetPicture());
        const std::string exeDir = platform::executableDir();
        sound::GameSound sound(exeDir);
        game::Game game({window, PIC, CHRr, sound.media(), sound.effects(), exeDir});
        window.setPumpHook([&sound, &game] { sound.upkeep(game.onTitle()); });
        game.Form_Load();
    } catch (const platform::NoWindow& e) {
        std::fprintf(stderr, "petaricons: cannot open the game window: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "petaricons: %s\n", e.what());
        return 1;
    }
}
