/*
 * Opens SDL's audio subsystem and the mixer, reads back the format the device granted, and
 * installs a post-mix callback that adds each mixed buffer's frame count to an atomic counter from
 * the audio thread. It also sets the music and effect volumes and limits the mixer to the effect
 * channel.
 */
#include "sound/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "sound/MixerEffectPlayer.h"

namespace sound {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms
}  // namespace

std::unique_ptr<MixerDevice> MixerDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw NoAudioDevice(SDL_GetError());
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        const std::string why = Mix_GetError();
        // The subsystem is shut down again before throwing, so a failed open leaves nothing
        // initialised.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw NoAudioDevice(why);
    }
    std::unique_ptr<MixerDevice> device(new MixerDevice);
    device->canPlayMidi_ = (Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) != 0;
    Uint16 format = 0;
    int channels = 0;
    // The granted spec may differ from the one requested; for 16-bit stereo bytesPerFrame_ is 2 ×
    // 2 = 4.
    Mix_QuerySpec(&device->rate_, &format, &channels);
    device->bytesPerFrame_ = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    Mix_SetPostMix(&MixerDevice::countFrames, device.get());

    Mix_VolumeMusic(kMusicVolume);
    Mix_AllocateChannels(MixerEffectPlayer::kChannel + 1);  // one effect at a time
    Mix_Volume(MixerEffectPlayer::kChannel, kEffectVolume);
    return device;
}

// Runs on the audio thread after each buffer is mixed.
void MixerDevice::countFrames(void* device, std::uint8_t* /*stream*/, int bytes) {
    auto* self = static_cast<MixerDevice*>(device);
    self->framesMixed_.fetch_add(static_cast<std::uint64_t>(bytes / self->bytesPerFrame_), std::memory_order_relaxed);
}

MixerDevice::~MixerDevice() {
    // The callback is removed first so the audio thread stops using this object before it is
    // destroyed.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace sound
