#pragma once
// Sound effects over SDL2_mixer: one mixer channel, so a new effect cuts the
// one still sounding. Each file is decoded once and kept. Wakes the
// MixerDevice, should it rest, for every effect.

#include <map>
#include <memory>
#include <string>

#include "sound/EffectPlayer.h"

struct Mix_Chunk;

namespace sound {

class MixerDevice;

class MixerEffectPlayer final : public EffectPlayer {
public:
    static constexpr int kChannel = 0;

    explicit MixerEffectPlayer(MixerDevice& device) : device_(device) {}
    void play(const std::string& path) override;

private:
    MixerDevice& device_;
    struct FreeChunk {
        void operator()(Mix_Chunk* chunk) const;
    };
    std::map<std::string, std::unique_ptr<Mix_Chunk, FreeChunk>, std::less<>> loaded_;
};

}  // namespace sound
