#pragma once
// The audio device, opened through SDL2_mixer for the tune and the effects,
// and closed again when this goes away.

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace sound {

struct NoAudioDevice : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class MixerDevice {
public:
    // Music is mixed at this volume (of 128). SDL_mixer's FluidSynth backend
    // sets the synthesiser's gain to 1.2 x volume / 128, six times
    // fluidsynth's own default at full volume, which clips hard. At 24 the
    // tune peaks at -9.7 dBFS with TimGM6mb (-4.6 with FluidR3), so it never
    // clips alone and leaves room for an effect on top of it.
    static constexpr int kMusicVolume = 24;
    // Effects are written near full scale; at 88 they peak near -4 dBFS, so
    // a strike on the tune's loudest note still stays under full scale (with
    // TimGM6mb), and their RMS lies 8 to 9 dB above the tune's.
    static constexpr int kEffectVolume = 88;

    // Opens the device, awake; throws NoAudioDevice with SDL's reason if it cannot.
    static std::unique_ptr<MixerDevice> open();
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // While nothing sounds the device may rest: closed, so that no audio
    // thread wakes a few hundred times a second on the title screen. It
    // opens again, at the same rate, for the next sound. wake() says whether
    // the device is open; rest() does nothing while a tune or effect plays.
    bool wake();
    void rest();

    // The soundfonts the tune is played with, kept while the device rests.
    void useSoundFonts(std::string paths);

    // Whether SDL_mixer has a MIDI synthesiser at all.
    bool canPlayMidi() const { return canPlayMidi_; }

    // The output's sample frames per second.
    int rate() const { return rate_; }
    // Sample frames mixed since the device opened: the audio clock.
    std::uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }

private:
    MixerDevice() = default;
    static void countFrames(void* device, std::uint8_t* stream, int bytes);

    bool awake_ = false;
    std::string soundFonts_;
    bool canPlayMidi_ = false;
    int rate_ = 0;
    int bytesPerFrame_ = 0;
    std::atomic<std::uint64_t> framesMixed_{0};
};

}  // namespace sound
