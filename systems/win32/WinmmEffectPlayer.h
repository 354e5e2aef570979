#pragma once
// Sound effects on Windows: sndPlaySoundA of winmm, in the background, with
// no default system sound when the file cannot be played.

#include <string>

#include "sound/EffectPlayer.h"

namespace sound {

class WinmmEffectPlayer final : public EffectPlayer {
public:
    // `path` is in the system code page.
    void play(const std::string& path) override;
};

}  // namespace sound
