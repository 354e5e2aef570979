// The game's two sound operations, handed to the sound layer.

#include "game/Game.h"
#include "sound/Bgm.h"
#include "sound/PlayWav.h"

namespace game {

void Game::Bgm(std::int16_t command) { sound::Bgm(st_, io_.media, command); }

void Game::PlayWav(std::string_view name) { sound::PlayWav(io_.effects, io_.exeDir, name); }

}  // namespace game
