#include "systems/sdl/MixerEffectPlayer.h"

#include <SDL_mixer.h>

#include "sound/BoundedFile.h"
#include "sound/WavCheck.h"
#include "systems/sdl/MemoryReader.h"
#include "systems/sdl/MixerDevice.h"

namespace sound {

void MixerEffectPlayer::FreeChunk::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

void MixerEffectPlayer::play(const std::string& path) {
    if (!device_.wake()) return;  // the device has gone: silence, as for a missing file
    auto found = loaded_.find(path);
    if (found == loaded_.end()) {
        const auto bytes = readBoundedFile(path, kMaxEffectBytes);
        if (!bytes || !isPlainWav(*bytes)) return;
        const MemoryReader reader = readerOver(*bytes);
        Mix_Chunk* chunk = reader ? Mix_LoadWAV_RW(reader.get(), 0) : nullptr;
        // A missing or unplayable file stays silent. It is not remembered, so
        // a file that turns up later is played.
        if (!chunk) return;
        found = loaded_.emplace(path, chunk).first;
    }
    Mix_PlayChannel(kChannel, found->second.get(), 0);
}

}  // namespace sound
