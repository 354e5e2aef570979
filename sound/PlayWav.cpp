#include "sound/PlayWav.h"

#include "platform/PathSyntax.h"

namespace sound {

void PlayWav(EffectPlayer& player, std::string_view exeDir, std::string_view name) {
    // Without the program's folder the effect stays silent: an empty folder
    // would turn the name into a path at the filesystem's root.
    if (exeDir.empty()) return;
    player.play(platform::joinPath(exeDir, name));
}

}  // namespace sound
