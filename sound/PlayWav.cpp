#include "sound/PlayWav.h"

#include "platform/PathSyntax.h"

namespace sound {

void PlayWav(EffectPlayer& player, std::string_view exeDir, std::string_view name) {
    player.play(platform::joinPath(exeDir, name));
}

}  // namespace sound
