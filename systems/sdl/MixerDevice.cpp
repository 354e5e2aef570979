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
// takes in an open at once and plays what waited for it.
void wakeTheGame() {
    static const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

}  // namespace

struct MixerDevice::Job {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool ok = false;
};

MixerDevice::MixerDevice(AudioRoute route) : route_(std::move(route)) {}

std::unique_ptr<MixerDevice> MixerDevice::open(std::span<const AudioRoute> routes) {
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
        // Without a session manager PipeWire names no default output, and
        // an open there never returns.
        if (route.driver == "pipewire" && !defaultOutputRate()) {
            why = "PipeWire names no default output";
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            if (setLatency) unsetenv("PIPEWIRE_LATENCY");
            continue;
        }
        std::unique_ptr<MixerDevice> device(new MixerDevice(route));
        device->driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
        device->canPlayMidi_ = (Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) != 0;
        // A first open shows the device works and fixes its rate; it then
        // rests until the first sound.
        device->start(State::Opening);
        device->finish(kOpenTimeout);
        if (device->state_ == State::Hung) throw NoAudioDevice("the audio device did not open in time");
        if (device->state_ == State::Open) {
            device->start(State::Closing);
            return device;
        }
        why = Mix_GetError();
        device.reset();
        if (setLatency) unsetenv("PIPEWIRE_LATENCY");
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    throw NoAudioDevice(why);
}

bool MixerDevice::openNow() {
    // Reopened at the rate first chosen, whatever the output runs at now:
    // the effects already decoded for it stay right, and SDL converts.
    const bool first = rate_ == 0;
    int rate = rate_;
    if (first) {
        rate = defaultOutputRate().value_or(0);
        if (rate <= 0) rate = kFallbackRate;
    }
    const int changes = first ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0;
    bool opened = false;
    for (int frames = route_.bufferFrames; !opened && frames <= 1024; frames *= 2) {
        opened = Mix_OpenAudioDevice(rate, AUDIO_S16SYS, kChannels, frames, nullptr, changes) == 0;
    }
    if (!opened) return false;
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

void MixerDevice::closeNow() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();  // which also forgets the soundfont
    if (!soundFonts_.empty()) Mix_SetSoundFonts(soundFonts_.c_str());
}

void MixerDevice::start(State state) {
    state_ = state;
    jobStarted_ = Clock::now();
    job_ = std::make_unique<Job>();
    Job* job = job_.get();
    const bool opening = state == State::Opening;
    job->thread = std::thread([this, job, opening] {
        bool ok = true;
        if (opening) {
            ok = openNow();
            if (ok && onOpen_) onOpen_();
        } else {
            closeNow();
        }
        {
            const std::lock_guard lock(job->mutex);
            job->done = true;
            job->ok = ok;
        }
        job->ended.notify_all();
        wakeTheGame();
        SDL_TLSCleanup();  // SDL's error text for this thread, which SDL frees only for threads it made
    });
}

// Takes in the job under way, waiting for it at most `patience`.
void MixerDevice::finish(std::chrono::milliseconds patience) {
    if (!job_) return;
    bool ok = false;
    {
        std::unique_lock lock(job_->mutex);
        if (!job_->ended.wait_for(lock, patience, [this] { return job_->done; })) {
            if (state_ == State::Opening && Clock::now() - jobStarted_ >= kOpenTimeout) {
                // Hung inside SDL: it is left to itself, and SDL's audio with it.
                lock.unlock();
                job_->thread.detach();
                (void)job_.release();
                state_ = State::Hung;
            }
            return;
        }
        ok = job_->ok;
    }
    job_->thread.join();
    job_.reset();
    if (state_ == State::Opening) {
        state_ = ok ? State::Open : State::Resting;
        if (ok) {
            lastSound_ = Clock::now();
            nextCheck_ = lastSound_ + kCheckEvery;
            framesAtCheck_ = framesMixed();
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
    while (state_ == State::Opening || state_ == State::Closing) finish(kOpenTimeout);
    return state_ == State::Open;
}

void MixerDevice::settle() {
    while (job_ && state_ != State::Hung) finish(kOpenTimeout);
}

void MixerDevice::upkeep() {
    if (job_) finish(0ms);
    if (state_ == State::Open && holds_ == 0) upkeep(Clock::now());
}

void MixerDevice::release() {
    if (--holds_ == 0) lastSound_ = Clock::now();
}

void MixerDevice::upkeep(Clock::time_point now) {
    if (job_) finish(0ms);
    if (state_ != State::Open || now < nextCheck_) return;
    nextCheck_ = now + kCheckEvery;
    const std::uint64_t frames = framesMixed();
    const bool mixing = frames != framesAtCheck_;
    framesAtCheck_ = frames;
    if (holds_ > 0 || (mixing && Mix_Playing(-1) > 0)) {
        lastSound_ = now;
    } else if (now - lastSound_ >= kGrace) {
        start(State::Closing);
    }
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
    if (state_ == State::Hung) return;  // SDL's audio is stuck in the open
    settle();
    if (state_ == State::Open) closeNow();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace sound
