#include "sound/MixerEffectPlayer.h"

#include <SDL_mixer.h>

#include "sound/MixerDevice.h"

namespace sound {

void MixerEffectPlayer::FreeChunk::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

void MixerEffectPlayer::play(const std::string& path) {
    if (!device_.wake()) return;  // the device has gone: silence, as for a missing file
    auto found = loaded_.find(path);
    if (found == loaded_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        // A missing or unplayable file stays silent. It is not remembered, so
        // a file that turns up later is played.
        if (!chunk) return;
        found = loaded_.emplace(path, chunk).first;
    }
    Mix_PlayChannel(kChannel, found->second.get(), 0);
}

}  // namespace sound
