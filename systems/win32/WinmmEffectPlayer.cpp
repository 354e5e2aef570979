/*
 * Starts the effect file playing and returns at once; an unplayable file stays silent.
 */
#include "systems/win32/WinmmEffectPlayer.h"

#include <windows.h>
#include <mmsystem.h>

namespace sound {

void WinmmEffectPlayer::play(const std::string& path) {
    sndPlaySoundA(path.c_str(), SND_ASYNC | SND_NODEFAULT);
}

}  // namespace sound
