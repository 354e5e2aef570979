#pragma once
// The match tune: started, kept looping and stopped through the media layer,
// always under the device name "bgm".

#include <cstdint>

#include "game/GameState.h"
#include "sound/MediaLayer.h"

namespace sound {

constexpr std::int16_t BgmStart = 0;
constexpr std::int16_t BgmStop = 1;
constexpr std::int16_t BgmKeepLooping = 2;

// 0 start, 1 stop, 2 keep looping; any other value does nothing. Nothing at
// all happens while the state names no tune file.
void Bgm(game::GameState& state, MediaLayer& media, std::int16_t command);

}  // namespace sound
