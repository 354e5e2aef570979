#pragma once
// What the game uses when no audio device can be opened: the tune never
// opens and effects make no sound. The user has been told once already.

#include "sound/EffectPlayer.h"
#include "sound/MediaError.h"
#include "sound/MediaLayer.h"

namespace sound {

class SilentMediaLayer final : public MediaLayer {
public:
    std::uint32_t sendString(std::string_view, char* reply, std::uint32_t replyLength) override {
        if (reply && replyLength > 0) reply[0] = '\0';
        return NoAudio;
    }
    bool execute(std::string_view) override { return false; }
};

class SilentEffectPlayer final : public EffectPlayer {
public:
    void play(const std::string&) override {}
};

}  // namespace sound
