// Starts the game: the real window, pictures, text, music and effects; with
// --duel LINK, a match over the network in that link's room (a server's
// address alone opens a new room and prints its link).

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "net/RoomLink.h"
#include "platform/CommandLine.h"
#include "platform/ExecutableDir.h"
#include "systems/sdl/BeastDuelLink.h"
#include "systems/sdl/Form1.h"
#include "systems/sdl/GameSound.h"
#include "systems/sdl/SdlPlatform.h"
#include "systems/sdl/TtfTextPainter.h"

namespace {

// The event that wakes the game's thread should it wait for a window event,
// so the pump hands over what the network brought at once. Registered on the
// game's thread before the network's starts.
Uint32 wakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void wakeTheGame() {
    const Uint32 type = wakeEventType();
    if (type == static_cast<Uint32>(-1)) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const platform::CommandLine asked = platform::readCommandLine(arguments);
    if (!asked.refusal.empty()) {
        std::fprintf(stderr, "%s\n", asked.refusalLine().c_str());
        return 1;
    }
    try {
        platform::SdlPlatform window(gfx::form1Window(asked.fullscreen));
        std::unique_ptr<platform::BeastDuelLink> duel;
        std::string code;
        if (asked.duel) {
            code = asked.duel->code ? *asked.duel->code : net::newRoomCode();
            wakeEventType();
            try {
                duel = std::make_unique<platform::BeastDuelLink>(*asked.duel, code, wakeTheGame,
                                                                 std::chrono::seconds(5));
                duel->awaitRoom(std::chrono::seconds(5));
            } catch (const net::DuelConnectError& e) {
                std::fprintf(stderr, "petaricons: %s\n", e.what());
                return 1;
            }
            if (!asked.duel->code) {
                std::printf("%s\n", net::shareLink(*asked.duel, code).c_str());
                std::fflush(stdout);
            }
        }
        const auto text = gfx::openGameTextPainter();
        gfx::Playfield PIC(gfx::fieldPicture(), *text);
        gfx::Sheet CHRr(gfx::sheetPicture());
        const std::string exeDir = platform::executableDir();
        sound::GameSound sound(exeDir);
        game::Game game({window, PIC, CHRr, sound.media(), sound.effects(), exeDir, duel.get(), code});
        window.setPumpHook([&sound, &game, &duel] {
            sound.upkeep(game.onIdleScreen());
            if (duel) duel->deliver();
        });
        game.Form_Load();
    } catch (const platform::NoWindow& e) {
        std::fprintf(stderr, "petaricons: cannot open the game window: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "petaricons: %s\n", e.what());
        return 1;
    }
}
