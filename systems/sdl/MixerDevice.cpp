#include "systems/sdl/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "systems/sdl/MixerEffectPlayer.h"

namespace sound {

namespace {

using namespace std::chrono_literals;

// When the device names no rate of its own: what PipeWire and most
// desktops run at, so nothing is resampled on the way.
constexpr int kFallbackRate = 48000;
constexpr int kChannels = 2;
// How often the pump looks at what still sounds.
constexpr auto kCheckEvery = 100ms;

// The default output's rate, 0 if it names none; nullopt if there is no
// default output.
std::optional<int> defaultOutputRate() {
    SDL_AudioSpec output{};
    char* name = nullptr;
    if (SDL_GetDefaultAudioInfo(&name, &output, 0) != 0) return std::nullopt;
    SDL_free(name);
    return output.freq;
}

// Wakes the game's thread should it wait for a window event, so the pump
// takes in an open or close at once.
void wakeTheGame() {
    static const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

}  // namespace

// What an open or close shares with the game's thread. An open that has
// not returned in time is abandoned: its thread then touches nothing of the
// device, which may be gone, and closes what it opened, should SDL's open
// ever return.
struct MixerDevice::Job {
    std::mutex mutex;
    std::condition_variable ended;
    bool returned = false;   // the open call has come back from SDL
    bool abandoned = false;  // the game's thread gave up on it first
    bool done = false;
    bool ok = false;
    std::string error;       // SDL's reason on the job's thread, when it failed
};

int MixerDevice::mixerOpen(int rate, std::uint16_t format, int channels, int frames, int changes) {
    return Mix_OpenAudioDevice(rate, format, channels, frames, nullptr, changes);
}

MixerDevice::MixerDevice(AudioRoute route, OpenCall openCall, std::chrono::milliseconds limit)
    : route_(std::move(route)), openCall_(std::move(openCall)), limit_(limit) {}

std::unique_ptr<MixerDevice> MixerDevice::open(std::span<const AudioRoute> routes, OpenCall openCall,
                                               std::chrono::milliseconds limit) {
    std::string why = "no audio driver";
    for (const AudioRoute& route : routes) {
        if (route.driver.empty()) {
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // the player's SDL_AUDIODRIVER, or SDL's own order
        } else {
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, route.driver.c_str(), SDL_HINT_OVERRIDE);
        }
        const bool setLatency = !route.pipewireLatency.empty();  // empty where the player set it
        if (setLatency) setenv("PIPEWIRE_LATENCY", route.pipewireLatency.c_str(), 0);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            if (setLatency) unsetenv("PIPEWIRE_LATENCY");
            continue;
        }
        std::unique_ptr<MixerDevice> device(new MixerDevice(route, openCall, limit));
        device->audioUp_ = true;
        device->driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
        device->canPlayMidi_ = (Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) != 0;
        // A first open shows the device works and fixes its rate; it then
        // rests until the first sound.
        device->start(State::Opening);
        while (device->state_ == State::Opening) device->finish(limit);
        // SDL's audio is stuck in that open, so no other route can be tried.
        if (device->state_ == State::Hung) throw NoAudioDevice("the audio device did not open in time");
        if (device->state_ == State::Open) {
            device->start(State::Closing);
            return device;
        }
        why = device->error_;
        device.reset();
        if (setLatency) unsetenv("PIPEWIRE_LATENCY");
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    throw NoAudioDevice(why);
}

void MixerDevice::setUpOpened() {
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate_, &format, &channels);
    bytesPerFrame_ = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    Mix_SetPostMix(&MixerDevice::countFrames, this);
    Mix_VolumeMusic(kMusicVolume);
    Mix_AllocateChannels(MixerEffectPlayer::kChannel + 1);  // one effect at a time
    Mix_Volume(MixerEffectPlayer::kChannel, kEffectVolume);
}

void MixerDevice::closeNow() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();  // which also forgets the soundfont
    if (!soundFonts_.empty()) Mix_SetSoundFonts(soundFonts_.c_str());
}

namespace {

// Opens the output on the job's thread with nothing of the device at hand:
// should the call hang, the device may be gone by the time it returns.
// Reopened at the rate first chosen (`rate`), whatever the output runs at
// now: the effects already decoded for it stay right, and SDL converts.
bool openOutput(const MixerDevice::OpenCall& openCall, const std::string& driver, int rate, int firstFrames,
                std::string& error) {
    // Without a session manager PipeWire names no default output, and an
    // open there never returns; so too while its servers start again.
    if (driver == "pipewire" && !defaultOutputRate()) {
        error = "PipeWire names no default output";
        return false;
    }
    const bool first = rate == 0;
    if (first) {
        rate = defaultOutputRate().value_or(0);
        if (rate <= 0) rate = kFallbackRate;
    }
    const int changes = first ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0;
    for (int frames = firstFrames; frames <= 1024; frames *= 2) {
        if (openCall(rate, AUDIO_S16SYS, kChannels, frames, changes) == 0) return true;
    }
    error = SDL_GetError();
    return false;
}

}  // namespace

void MixerDevice::start(State state) {
    state_ = state;
    jobStarted_ = Clock::now();
    job_ = std::make_shared<Job>();
    if (state == State::Opening) {
        // Everything the open needs is copied: the thread may outlive the device.
        const bool renew = !audioUp_;
        jobThread_ = std::thread([this, job = job_, openCall = openCall_, driver = driver_, rate = rate_,
                                  frames = route_.bufferFrames, renew] {
            std::string error;
            bool ok = true;
            if (renew) {
                // SDL's audio starts afresh, with the driver it chose first.
                SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
                ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
                if (!ok) error = SDL_GetError();
            }
            if (ok) {
                ok = openOutput(openCall, driver, rate, frames, error);
                // Should the server still be on its way back, the next try starts afresh too.
                if (!ok && renew) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
            {
                const std::lock_guard lock(job->mutex);
                job->returned = true;
                if (job->abandoned) {
                    if (ok) Mix_CloseAudio();
                    SDL_TLSCleanup();
                    return;
                }
            }
            if (ok) {
                audioUp_ = true;
                setUpOpened();
                if (onOpen_) onOpen_();
            }
            {
                const std::lock_guard lock(job->mutex);
                job->done = true;
                job->ok = ok;
                job->error = std::move(error);
            }
            job->ended.notify_all();
            wakeTheGame();
            SDL_TLSCleanup();  // SDL's error text for this thread, which SDL frees only for threads it made
        });
    } else {
        const bool lost = quitAudioOnClose_;
        quitAudioOnClose_ = false;
        jobThread_ = std::thread([this, job = job_, lost] {
            closeNow();
            // A lost device's driver may hold on to a server that has gone:
            // the next open starts SDL's audio afresh.
            if (lost) {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                audioUp_ = false;
            }
            {
                const std::lock_guard lock(job->mutex);
                job->done = true;
                job->ok = true;
            }
            job->ended.notify_all();
            wakeTheGame();
            SDL_TLSCleanup();
        });
    }
}

// Takes in the job under way, waiting for it at most `patience`.
void MixerDevice::finish(std::chrono::milliseconds patience) {
    if (!job_) return;
    bool ok = false;
    {
        std::unique_lock lock(job_->mutex);
        if (!job_->ended.wait_for(lock, patience, [this] { return job_->done; })) {
            if (state_ == State::Opening && !job_->returned && Clock::now() - jobStarted_ >= limit_) {
                // Hung inside SDL: the thread is left to itself, and SDL's
                // audio with it. It touches nothing of this device from now.
                job_->abandoned = true;
                lock.unlock();
                jobThread_.detach();
                job_.reset();
                state_ = State::Hung;
            }
            return;
        }
        ok = job_->ok;
        error_ = job_->error;
    }
    jobThread_.join();
    job_.reset();
    tookIn(ok);
}

void MixerDevice::tookIn(bool ok) {
    if (state_ == State::Opening) {
        state_ = ok ? State::Open : State::Resting;
        const Clock::time_point now = now_();
        if (ok) {
            comeBack_ = false;
            lastSound_ = now;
            lastMixed_ = now;
            nextCheck_ = now + kCheckEvery;
            framesAtCheck_ = framesMixed();
            // Whatever was asked for after the opening thread played what waited.
            if (onOpen_) onOpen_();
        } else if (comeBack_) {
            nextCheck_ = now + kLostAfter;  // tried again then
        }
    } else {
        state_ = State::Resting;
        if (reopen_) {
            reopen_ = false;
            start(State::Opening);
        }
    }
}

bool MixerDevice::isOpen() {
    if (job_) finish(0ms);
    return state_ == State::Open;
}

void MixerDevice::wake() {
    if (isOpen()) return;
    if (state_ == State::Resting) start(State::Opening);
    if (state_ == State::Closing) reopen_ = true;
}

bool MixerDevice::awaitAwake() {
    wake();
    while (state_ == State::Opening || state_ == State::Closing) finish(limit_);
    return state_ == State::Open;
}

void MixerDevice::settle() {
    while (job_ && state_ != State::Hung) finish(limit_);
}

void MixerDevice::release() {
    if (--holds_ > 0) return;
    comeBack_ = false;
    lastSound_ = now_();
}

void MixerDevice::upkeep() {
    if (job_) finish(0ms);
    if (state_ == State::Resting && comeBack_ && holds_ > 0) {
        // Lost while held, and the last open failed: try again now and then.
        const Clock::time_point now = now_();
        if (now >= nextCheck_) start(State::Opening);
        return;
    }
    if (state_ != State::Open) return;
    const Clock::time_point now = now_();
    if (now < nextCheck_) return;
    nextCheck_ = now + kCheckEvery;
    const std::uint64_t frames = framesMixed();
    const bool mixing = frames != framesAtCheck_;
    framesAtCheck_ = frames;
    if (mixing) {
        lastMixed_ = now;
    } else if (now - lastMixed_ >= kLostAfter) {
        lost(now);
        return;
    }
    // A device that is not mixing counts as silent, whatever the mixer
    // thinks still plays.
    if (holds_ > 0 || (mixing && Mix_Playing(-1) > 0)) {
        lastSound_ = now;
    } else if (now - lastSound_ >= kGrace) {
        start(State::Closing);
    }
}

void MixerDevice::lost(Clock::time_point now) {
    if (onLost_) onLost_();
    quitAudioOnClose_ = true;
    start(State::Closing);
    if (holds_ > 0) {
        reopen_ = true;
        comeBack_ = true;
    }
    lastSound_ = now;
}

void MixerDevice::onOpen(std::function<void()> listener) {
    settle();
    onOpen_ = std::move(listener);
}

void MixerDevice::useSoundFonts(std::string paths) {
    settle();
    soundFonts_ = std::move(paths);
    Mix_SetSoundFonts(soundFonts_.c_str());
}

// Runs on the audio thread after each buffer is mixed.
void MixerDevice::countFrames(void* device, std::uint8_t* /*stream*/, int bytes) {
    auto* self = static_cast<MixerDevice*>(device);
    self->framesMixed_.fetch_add(static_cast<std::uint64_t>(bytes / self->bytesPerFrame_), std::memory_order_relaxed);
}

MixerDevice::~MixerDevice() {
    // A hung open is abandoned and touches nothing of this device; SDL's
    // audio is stuck in it, so it is left as it is.
    if (state_ == State::Hung) return;
    settle();
    if (state_ == State::Open) closeNow();
    Mix_Quit();
    if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace sound
