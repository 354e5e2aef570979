#pragma once
// Sound effects over SDL2_mixer: one mixer channel, so a new effect cuts the
// one still sounding. Each file is decoded once and kept; only a plain WAV
// file (see WavCheck.h) of at most kMaxEffectBytes reaches the decoder.
// Wakes the MixerDevice, should it rest, for every effect.

#include <cstddef>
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
    // The most an effect file may hold: over 20 seconds of CD sound, where
    // the game's own last a fraction of a second.
    static constexpr std::size_t kMaxEffectBytes = 4 * 1024 * 1024;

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
