#include "systems/sdl/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "systems/sdl/MixerEffectPlayer.h"

namespace sound {

namespace {
constexpr int kFallbackRate = 44100;  // when the device names no rate of its own
constexpr int kChannels = 2;
// A strike is heard within one buffer of its frame: 256 frames is 5.3 ms at
// 48 kHz (1024, SDL_mixer's usual, would be 21 ms). The tune mixes such a
// buffer in well under a quarter of its length (make bench: sound_bench).
// A device that refuses so small a buffer is asked for a larger one.
constexpr int kBufferFrames[] = {256, 512, 1024};

// The rate the default output runs at, so that nothing is resampled on the
// way to it (48 kHz on most desktops).
int deviceRate() {
    SDL_AudioSpec output{};
    char* name = nullptr;
    if (SDL_GetDefaultAudioInfo(&name, &output, 0) != 0) return kFallbackRate;
    SDL_free(name);
    return output.freq > 0 ? output.freq : kFallbackRate;
}
}  // namespace

std::unique_ptr<MixerDevice> MixerDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw NoAudioDevice(SDL_GetError());
    std::unique_ptr<MixerDevice> device(new MixerDevice);
    if (!device->wake()) {
        const std::string why = Mix_GetError();
        device.reset();
        throw NoAudioDevice(why);
    }
    device->canPlayMidi_ = (Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) != 0;
    return device;
}

bool MixerDevice::wake() {
    if (awake_) return true;
    // Once open, always the same rate: effects already decoded for it stay right.
    const int rate = rate_ > 0 ? rate_ : deviceRate();
    bool opened = false;
    for (const int frames : kBufferFrames) {
        opened = Mix_OpenAudioDevice(rate, AUDIO_S16SYS, kChannels, frames, nullptr,
                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) == 0;
        if (opened) break;
    }
    if (!opened) return false;
    awake_ = true;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate_, &format, &channels);
    bytesPerFrame_ = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    Mix_SetPostMix(&MixerDevice::countFrames, this);

    Mix_VolumeMusic(kMusicVolume);
    Mix_AllocateChannels(MixerEffectPlayer::kChannel + 1);  // one effect at a time
    Mix_Volume(MixerEffectPlayer::kChannel, kEffectVolume);
    return true;
}

void MixerDevice::rest() {
    if (!awake_ || Mix_Playing(-1) > 0 || Mix_PlayingMusic()) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();  // which also forgets the soundfont
    if (!soundFonts_.empty()) Mix_SetSoundFonts(soundFonts_.c_str());
    awake_ = false;
}

void MixerDevice::useSoundFonts(std::string paths) {
    soundFonts_ = std::move(paths);
    Mix_SetSoundFonts(soundFonts_.c_str());
}

// Runs on the audio thread after each buffer is mixed.
void MixerDevice::countFrames(void* device, std::uint8_t* /*stream*/, int bytes) {
    auto* self = static_cast<MixerDevice*>(device);
    self->framesMixed_.fetch_add(static_cast<std::uint64_t>(bytes / self->bytesPerFrame_), std::memory_order_relaxed);
}

MixerDevice::~MixerDevice() {
    if (awake_) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
    }
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace sound
