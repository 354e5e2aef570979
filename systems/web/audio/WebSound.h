#pragma once
// The game's sound in the browser, set up once at start: the tune's
// recording and the two effects start loading at once; nothing sounds until
// the player's first key lets the page start its audio.

#include <string>

#include "systems/web/audio/WebEffectPlayer.h"
#include "systems/web/audio/WebMediaLayer.h"

namespace sound {

class WebSound {
public:
    // exeDir: the program's folder, where the tune's recording lies.
    explicit WebSound(std::string exeDir) : media_(exeDir) {}

    MediaLayer& media() { return media_; }
    EffectPlayer& effects() { return effects_; }

private:
    WebMediaLayer media_;
    WebEffectPlayer effects_;
};

}  // namespace sound
