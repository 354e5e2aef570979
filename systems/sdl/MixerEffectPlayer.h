#pragma once
// Sound effects over SDL2_mixer: one mixer channel, so a new effect cuts the
// one still sounding. Each file is decoded once for the device's rate and
// kept; only a plain WAV file (see WavCheck.h) of at most kMaxEffectBytes
// reaches the decoder. While the device rests, the file is checked first and
// only a playable one wakes it; the effect then sounds as soon as it opens,
// started by the thread that opened it (or by the game's thread as it takes
// the open in, should the effect have come in the open's last moment).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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

    explicit MixerEffectPlayer(MixerDevice& device);
    ~MixerEffectPlayer() override;
    MixerEffectPlayer(const MixerEffectPlayer&) = delete;
    MixerEffectPlayer& operator=(const MixerEffectPlayer&) = delete;

    void play(const std::string& path) override;
    // Starts the effect that waited for the device to open, if one still
    // does; the device runs it on each open.
    void playWaiting();

private:
    struct FreeChunk {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct Decoded {
        std::unique_ptr<Mix_Chunk, FreeChunk> chunk;
        int rate = 0;  // the device's, when decoded
    };
    struct Waiting {
        std::string path;
        std::vector<std::uint8_t> bytes;
    };

    void playNow(const std::string& path, const std::vector<std::uint8_t>* bytes);

    MixerDevice& device_;
    // The device's opening thread starts the waiting effect, so what it
    // touches is shared under this lock.
    std::mutex lock_;
    std::map<std::string, Decoded, std::less<>> loaded_;
    std::optional<Waiting> waiting_;  // for the device to open
};

}  // namespace sound
