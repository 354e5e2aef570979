#pragma once
// Sound effects, found beside the game's executable.

#include <string>
#include <string_view>

#include "sound/EffectPlayer.h"

namespace sound {

// Plays the effect file `name` from the directory `exeDir` (no trailing
// separator) in the background; nothing when the directory is unknown
// (empty).
void PlayWav(EffectPlayer& player, std::string_view exeDir, std::string_view name);

}  // namespace sound
