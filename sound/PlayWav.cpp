#include "sound/PlayWav.h"

namespace sound {

void PlayWav(EffectPlayer& player, std::string_view exeDir, std::string_view name) {
    // Without the program's folder the effect stays silent: an empty folder
    // would turn the name into a path at the filesystem's root.
    if (exeDir.empty()) return;
    std::string path(exeDir);
    path += '/';
    path += name;
    player.play(path);
}

}  // namespace sound
