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
    // On the title screen the device rests once nothing has sounded for
    // this long: no audio thread wakes a few hundred times a second there,
    // yet a quick return to a match does not pay for a reopen. During a
    // match it never rests (see hold()).
    static constexpr std::chrono::milliseconds kGrace{2000};
    // An open that takes longer has hung (PipeWire's driver can, for
    // minutes, with no session manager): the game goes on silent.
    static constexpr std::chrono::milliseconds kOpenTimeout{3000};
    // An open device that mixes nothing for this long has gone away (its
    // sound server ended, say): it is closed, whatever holds it, and a
    // working one is opened for the next sound.
    static constexpr std::chrono::milliseconds kLostAfter{500};

    // SDL_mixer's open (Mix_OpenAudioDevice), or a stand-in for it: 0 on
    // success, else SDL's error text, set on the calling thread, says why.
    using OpenCall = std::function<int(int rate, std::uint16_t format, int channels, int frames, int changes)>;
    static int mixerOpen(int rate, std::uint16_t format, int channels, int frames, int changes);
    // The clock the device keeps its grace and its checks by.
    using Now = std::function<Clock::time_point()>;

    // Sets up the first route whose device opens, and leaves it resting;
    // throws NoAudioDevice with SDL's reason if none does, or if an open
    // has not returned within `limit`.
    static std::unique_ptr<MixerDevice> open(std::span<const AudioRoute> routes, OpenCall openCall = mixerOpen,
                                             std::chrono::milliseconds limit = kOpenTimeout);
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
    // closes a device that has gone away (see kLostAfter), and lets the
    // device rest once nothing has sounded for kGrace and nothing holds it.
    // While the device rests there is nothing to decide and the clock is
    // not read.
    void upkeep();
    // The device stays awake while held (by an open tune, or by a match
    // under way), and opens again at once should it be lost meanwhile; the
    // grace counts from the last release.
    void hold() { ++holds_; }
    void release();
    // Runs each time the device has opened, on the thread that opened it,
    // before the game's thread may use the mixer again: a sound started
    // there goes into the first buffer, ahead of the silence a sound server
    // has the device queue at its start. It runs again on the game's thread
    // when that takes the open in, for whatever was asked for meanwhile.
    void onOpen(std::function<void()> listener);
    // Runs on the game's thread when the device is found lost, right before
    // it is closed.
    void onLost(std::function<void()> listener) { onLost_ = std::move(listener); }
    // Waits until no open or close is under way.
    void settle();
    // Keeps time by another clock (the tests' own).
    void useClock(Now now) { now_ = std::move(now); }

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

    MixerDevice(AudioRoute route, OpenCall openCall, std::chrono::milliseconds limit);
    static void countFrames(void* device, std::uint8_t* stream, int bytes);
    void setUpOpened();  // on the job's thread, once the open has succeeded
    void closeNow();     // on the job's thread
    void start(State state);
    void finish(std::chrono::milliseconds patience);
    void tookIn(bool ok);
    void lost(Clock::time_point now);

    AudioRoute route_;
    OpenCall openCall_;
    std::chrono::milliseconds limit_;
    Now now_ = [] { return Clock::now(); };
    std::string driver_;
    State state_ = State::Resting;
    // What the job's thread shares with this one; it outlives the device
    // should the job hang.
    std::shared_ptr<Job> job_;
    std::thread jobThread_;
    Clock::time_point jobStarted_;
    bool reopen_ = false;     // asked for while a close was under way
    bool quitAudioOnClose_ = false;  // a lost device's close ends SDL's audio, to start it afresh
    bool audioUp_ = false;    // SDL's audio is started (by the first open, or afresh after a loss)
    std::string error_;       // why the last open failed, on the thread that tried
    bool comeBack_ = false;   // lost while held: opened again until it works
    std::function<void()> onOpen_;
    std::function<void()> onLost_;
    int holds_ = 0;
    Clock::time_point lastSound_;
    Clock::time_point lastMixed_;
    Clock::time_point nextCheck_;
    std::uint64_t framesAtCheck_ = 0;
    std::string soundFonts_;
    bool canPlayMidi_ = false;
    int rate_ = 0;
    int bytesPerFrame_ = 4;
    std::atomic<std::uint64_t> framesMixed_{0};
};

}  // namespace sound
