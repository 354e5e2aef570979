// The two keys: each sets its press flag while held.

#include "game/Game.h"
#include "platform/KeyCodes.h"

namespace game {

void Game::Form_KeyDown(std::int16_t KeyCode, std::int16_t /*Shift*/) {
    if (KeyCode == platform::KEY_P) st_.keyP = -1;
    if (KeyCode == platform::KEY_Q) st_.keyQ = -1;
}

void Game::Form_KeyUp(std::int16_t KeyCode, std::int16_t /*Shift*/) {
    if (KeyCode == platform::KEY_P) st_.keyP = 0;
    if (KeyCode == platform::KEY_Q) st_.keyQ = 0;
}

}  // namespace game
