// Starts the game in the page: the canvas, pictures, text and sound; when
// the page's address names a duel room, a match over the network in it.

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "game/Game.h"
#include "platform/ExecutableDir.h"
#include "sound/UserNotice.h"
#include "systems/web/WebDuelLink.h"
#include "systems/web/WebForm1.h"
#include "systems/web/WebPlatform.h"
#include "systems/web/audio/WebSound.h"
#include "systems/web/text/MaskTextPainter.h"

namespace {

// Everything the game runs on, made once and kept until the page goes.
struct WebGame {
    platform::WebPlatform window{gfx::form1Window()};
    gfx::MaskTextPainter text;
    gfx::Playfield PIC{gfx::fieldPicture(), text};
    gfx::Sheet CHRr{gfx::sheetPicture()};
    std::string exeDir = platform::executableDir();
    sound::WebSound sound{exeDir};
    std::optional<std::string> roomCode = platform::pageRoomCode();
    platform::WebDuelLink duel;
    game::Game game{{window, PIC, CHRr, sound.media(), sound.effects(), exeDir, roomCode ? &duel : nullptr,
                     roomCode.value_or("")}};

    WebGame() {
        // The page's keys, touches and pads are its one player's while the room lasts.
        if (roomCode) window.setInRoom(true);
        window.setPumpHook([this] {
            sound.upkeep(game.onIdleScreen());
            if (!roomCode) return;
            duel.deliver();
            if (!duel.open()) window.setInRoom(false);
        });
    }
};

WebGame* makeGame() {
    try {
        return new WebGame;
    } catch (const std::exception& e) {
        sound::tellUser(e.what());
        return nullptr;
    }
}

}  // namespace

int main() {
    // The loop runs outside any try block: the game suspends itself inside
    // it (Asyncify), which cannot pass through the calls that catching wraps.
    WebGame* const parts = makeGame();
    if (!parts) return 1;
    parts->game.Form_Load();
}
