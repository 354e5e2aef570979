#pragma once
// The audio device, opened through SDL2_mixer for the tune and the effects.
// Opening and closing it blocks for a whole frame on some sound servers, so
// both run on a short-lived thread of their own; meanwhile the game's thread
// does not touch the mixer. Everything else runs on the game's thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>

#include "systems/sdl/AudioRoute.h"

namespace sound {

struct NoAudioDevice : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class MixerDevice {
public:
    using Clock = std::chrono::steady_clock;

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
    // The device rests once nothing has sounded for this long: no audio
    // thread wakes a few hundred times a second on the title screen, yet a
    // match without a tune does not reopen it for every strike.
    static constexpr std::chrono::milliseconds kGrace{2000};
    // An open that takes longer has hung (PipeWire's driver can, for
    // minutes, with no session manager): the game goes on silent.
    static constexpr std::chrono::milliseconds kOpenTimeout{3000};

    // Sets up the first route whose device opens, and leaves it resting;
    // throws NoAudioDevice with SDL's reason if none does.
    static std::unique_ptr<MixerDevice> open(std::span<const AudioRoute> routes);
    static std::unique_ptr<MixerDevice> open() { return open(audioRoutesHere()); }
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // Whether the mixer may be used now: the device is open and no open or
    // close is under way. Takes in an open or close that has just ended.
    bool isOpen();
    // Starts opening the device, should it rest, and returns at once.
    void wake();
    // Opens the device and waits for it (the tune is loaded for its rate);
    // false if it cannot be opened.
    bool awaitAwake();
    // Called from the event pump: takes in an open or close that has ended,
    // and lets the device rest once nothing has sounded for kGrace. A device
    // that no longer mixes (it went away) counts as silent, whatever the
    // mixer thinks still plays, so it is closed and can come back. The duel
    // loop pumps on every pass: while the device rests, or a tune holds it,
    // there is nothing to decide and the clock is not read.
    void upkeep();
    // The same, at a given moment.
    void upkeep(Clock::time_point now);
    // An open tune keeps the device awake until it is released; the grace
    // then counts from the release.
    void hold() { ++holds_; }
    void release();
    // Runs each time the device has opened, on the thread that opened it,
    // before the game's thread may use the mixer again: a sound started
    // there goes into the first buffer, ahead of the silence a sound server
    // has the device queue at its start.
    void onOpen(std::function<void()> listener);
    // Waits until no open or close is under way.
    void settle();

    // The soundfonts the tune is played with, kept while the device rests.
    void useSoundFonts(std::string paths);
    bool canPlayMidi() const { return canPlayMidi_; }
    // The output's sample frames per second, once it has opened.
    int rate() const { return rate_; }
    // Sample frames mixed since the device first opened: the audio clock.
    std::uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }
    // The SDL driver in use.
    const std::string& driver() const { return driver_; }

private:
    enum class State { Resting, Opening, Open, Closing, Hung };
    struct Job;

    explicit MixerDevice(AudioRoute route);
    static void countFrames(void* device, std::uint8_t* stream, int bytes);
    bool openNow();   // on the job's thread
    void closeNow();  // on the job's thread
    void start(State state);
    void finish(std::chrono::milliseconds patience);

    AudioRoute route_;
    std::string driver_;
    State state_ = State::Resting;
    std::unique_ptr<Job> job_;
    Clock::time_point jobStarted_;
    bool reopen_ = false;  // asked for while a close was under way
    std::function<void()> onOpen_;
    int holds_ = 0;
    Clock::time_point lastSound_;
    Clock::time_point nextCheck_;
    std::uint64_t framesAtCheck_ = 0;
    std::string soundFonts_;
    bool canPlayMidi_ = false;
    int rate_ = 0;
    int bytesPerFrame_ = 4;
    std::atomic<std::uint64_t> framesMixed_{0};
};

}  // namespace sound
