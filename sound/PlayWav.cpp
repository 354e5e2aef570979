#include "sound/PlayWav.h"

namespace sound {

void PlayWav(EffectPlayer& player, std::string_view exeDir, std::string_view name) {
    std::string path(exeDir);
    path += '/';
    path += name;
    player.play(path);
}

}  // namespace sound
