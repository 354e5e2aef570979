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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw NoAudioDevice(why);
    }
    const bool midi = (Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) != 0;
    Mix_VolumeMusic(kMusicVolume);
    Mix_AllocateChannels(MixerEffectPlayer::kChannel + 1);  // one effect at a time
    Mix_Volume(MixerEffectPlayer::kChannel, kEffectVolume);
    return std::unique_ptr<MixerDevice>(new MixerDevice(midi));
}

MixerDevice::~MixerDevice() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace sound
