#pragma once
// The game's sound in the browser, set up once at start: the tune's
// recording and the two effects start loading at once; nothing sounds until
// the player's first key lets the page start its audio.

#include <string>

#include "systems/web/audio/WebAudioCalls.h"
#include "systems/web/audio/WebEffectPlayer.h"
#include "systems/web/audio/WebMediaLayer.h"

namespace sound {

class WebSound {
public:
    // exeDir: the program's folder, where the tune's recording lies.
    explicit WebSound(std::string exeDir) : media_(exeDir) {}

    MediaLayer& media() { return media_; }
    EffectPlayer& effects() { return effects_; }

    // Called on every pass of the loop: on the title and the waiting screen
    // the page's sound may rest once silent; in a match it stays awake.
    void upkeep(bool onIdleScreen) {
        if (restAllowed_ == onIdleScreen) return;
        restAllowed_ = onIdleScreen;
        petari_audio_allow_rest(onIdleScreen ? 1 : 0);
    }

private:
    bool restAllowed_ = false;
    WebMediaLayer media_;
    WebEffectPlayer effects_;
};

}  // namespace sound
