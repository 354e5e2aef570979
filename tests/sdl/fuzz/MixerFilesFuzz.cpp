// Any bytes as one of the game's sound files, played by the real mixer as a
// match plays them: the tune started, kept looping while the synthesiser
// renders it, both effects, and the stop. The first byte picks the file;
// the other two stay as shipped.

#include <SDL_mixer.h>

#include <chrono>
#include <string>
#include <thread>

#include "fuzz/FuzzInput.h"
#include "FuzzMixer.h"
#include "game/GameState.h"
#include "sound/Bgm.h"
#include "sound/PlayWav.h"
#include "systems/sdl/MixerDevice.h"
#include "systems/sdl/MixerEffectPlayer.h"
#include "systems/sdl/MixerMediaLayer.h"

namespace {

const char* const kFiles[] = {"data1.mid", "koe.WAV", "don.WAV"};

// Lets the audio thread mix a couple of buffers, so the synthesiser reads
// and renders whatever it was given.
void letItSound(const sound::MixerDevice& device) {
    const std::uint64_t from = device.framesMixed();
    for (int i = 0; i < 100 && device.framesMixed() < from + 2048; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzMixer& mixer = fuzz::fuzzMixer();
    static sound::OnceNotice musicTrouble;
    fuzz::FuzzInput in(data, size);
    const std::string name = kFiles[in.below(3)];
    const auto bytes = in.rest();
    mixer.write(name, std::string(bytes.begin(), bytes.end()));

    {
        sound::MixerMediaLayer media(mixer.device, mixer.folder, musicTrouble);
        sound::MixerEffectPlayer effects(mixer.device);
        game::GameState st;
        st.bgmFile = "data1.mid";
        sound::PlayWav(effects, mixer.folder, "koe.WAV");
        sound::Bgm(st, media, sound::BgmStop);
        sound::Bgm(st, media, sound::BgmStart);
        if (st.bgmOn) letItSound(mixer.device);
        sound::Bgm(st, media, sound::BgmKeepLooping);
        sound::PlayWav(effects, mixer.folder, "don.WAV");
        letItSound(mixer.device);
        sound::Bgm(st, media, sound::BgmKeepLooping);
        sound::Bgm(st, media, sound::BgmStop);
        // Before its chunks are freed; only while the device is open, since a
        // resting device has no channels to halt, and once no open or close
        // is under way on the device's own thread.
        mixer.device.settle();
        if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_HaltChannel(sound::MixerEffectPlayer::kChannel);
    }
    mixer.restore(name);
    return 0;
}
