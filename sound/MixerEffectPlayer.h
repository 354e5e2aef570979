#pragma once
// Sound effects over SDL2_mixer: one mixer channel, so a new effect cuts the
// one still sounding. Each file is decoded once and kept. Needs an open
// MixerDevice.

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "sound/EffectPlayer.h"

struct Mix_Chunk;

namespace sound {

class MixerEffectPlayer final : public EffectPlayer {
public:
    static constexpr int kChannel = 0;
    // The most an effect file may hold: over a minute and a half of CD
    // sound, where the game's own are a fraction of a second.
    static constexpr std::size_t kMaxEffectBytes = 16 * 1024 * 1024;

    void play(const std::string& path) override;

private:
    struct FreeChunk {
        void operator()(Mix_Chunk* chunk) const;
    };
    std::map<std::string, std::unique_ptr<Mix_Chunk, FreeChunk>, std::less<>> loaded_;
};

}  // namespace sound
