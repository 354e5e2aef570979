#include "systems/sdl/MixerEffectPlayer.h"

#include <SDL_mixer.h>

#include "sound/BoundedFile.h"
#include "sound/WavCheck.h"
#include "systems/sdl/MemoryReader.h"
#include "systems/sdl/MixerDevice.h"

namespace sound {

namespace {

// The file's bytes if it is an effect the decoder may see.
std::optional<std::vector<std::uint8_t>> effectFile(const std::string& path) {
    auto bytes = readBoundedFile(path, MixerEffectPlayer::kMaxEffectBytes);
    if (!bytes || !isPlainWav(*bytes)) return std::nullopt;
    return bytes;
}

}  // namespace

void MixerEffectPlayer::FreeChunk::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

MixerEffectPlayer::MixerEffectPlayer(MixerDevice& device) : device_(device) {
    device_.onOpen([this] { playWaiting(); });
}

MixerEffectPlayer::~MixerEffectPlayer() {
    device_.onOpen(nullptr);
    device_.settle();  // the chunks are freed only while nobody opens or closes the mixer
}

void MixerEffectPlayer::play(const std::string& path) {
    if (device_.isOpen()) {
        const std::lock_guard hold(lock_);
        waiting_.reset();
        playNow(path, nullptr);
        return;
    }
    // A missing or unplayable file stays silent and leaves the device resting.
    std::optional<std::vector<std::uint8_t>> bytes = effectFile(path);
    if (!bytes) return;
    {
        const std::lock_guard hold(lock_);
        waiting_ = Waiting{path, std::move(*bytes)};
    }
    // Played by the thread that opens the device, or, asked for in that
    // open's last moment, once the game's thread takes the open in.
    device_.wake();
}

void MixerEffectPlayer::playWaiting() {
    const std::lock_guard hold(lock_);
    if (!waiting_) return;
    const Waiting effect = std::move(*waiting_);
    waiting_.reset();
    playNow(effect.path, &effect.bytes);
}

void MixerEffectPlayer::playNow(const std::string& path, const std::vector<std::uint8_t>* bytes) {
    auto found = loaded_.find(path);
    // Decoded again should the device have reopened at another rate: the
    // old samples would play at the wrong speed.
    if (found == loaded_.end() || found->second.rate != device_.rate()) {
        std::optional<std::vector<std::uint8_t>> read;
        if (!bytes) {
            read = effectFile(path);
            if (!read) return;
            bytes = &*read;
        }
        const MemoryReader reader = readerOver(*bytes);
        Mix_Chunk* chunk = reader ? Mix_LoadWAV_RW(reader.get(), 0) : nullptr;
        // Not remembered when it fails, so a file that turns up later is played.
        if (!chunk) return;
        found = loaded_.insert_or_assign(path, Decoded{std::unique_ptr<Mix_Chunk, FreeChunk>(chunk), device_.rate()})
                    .first;
    }
    Mix_PlayChannel(kChannel, found->second.chunk.get(), 0);
}

}  // namespace sound
