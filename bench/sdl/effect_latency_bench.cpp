// How soon a strike is heard, with the tune playing through FluidSynth as it
// does in a match: the time from PlayWav to the end of mixing the first
// buffer that carries the effect, and the mixing headroom, the audio
// thread's CPU time for one buffer divided by the buffer's length. On SDL's
// dummy driver, which takes a buffer about every buffer length like a real
// device but has no output latency of its own.
//
// Beside them, the same run's floor: how late a plain sleep of one buffer
// length wakes on this machine, the most any audio thread waits for.

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "game/GameState.h"
#include "platform/ExecutableDir.h"
#include "sound/Bgm.h"
#include "systems/sdl/GameSound.h"
#include "systems/sdl/MixerEffectPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

double threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

// Watches every mixed buffer from the end of the mixer's chain (a post
// effect, which runs on the audio thread after all channels are mixed).
struct BufferWatch {
    std::atomic<std::int64_t> armedAtNs{0};  // when PlayWav was called; 0 when nobody waits
    std::atomic<std::int64_t> heardAfterNs{-1};
    std::atomic<int> bufferBytes{0};
    std::mutex samplesLock;
    std::vector<double> cpuPerBufferNs;
    double lastCpuNs = -1;

    static void onBuffer(int /*channel*/, void* /*stream*/, int bytes, void* self) {
        static_cast<BufferWatch*>(self)->seen(bytes);
    }

    void seen(int bytes) {
        const std::int64_t now = Clock::now().time_since_epoch().count();
        bufferBytes = bytes;
        const double cpu = threadCpuNs();
        if (lastCpuNs >= 0) {
            std::lock_guard lock(samplesLock);
            cpuPerBufferNs.push_back(cpu - lastCpuNs);
        }
        lastCpuNs = cpu;
        // The channel was halted before arming, so playing now means this
        // buffer carries the effect's start.
        const std::int64_t armed = armedAtNs.load();
        if (armed != 0 && Mix_Playing(sound::MixerEffectPlayer::kChannel)) {
            heardAfterNs = now - armed;
            armedAtNs = 0;
        }
    }
};

void sleepFor(std::chrono::nanoseconds d, std::vector<double>* lateUs) {
    const Clock::time_point due = Clock::now() + d;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
    const timespec until{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    if (lateUs) lateUs->push_back(std::chrono::duration<double, std::micro>(Clock::now() - due).count());
}

void StrikeHeardWithTunePlaying(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string dir = platform::executableDir() + "/../..";  // the sound files lie beside the game
    sound::GameSound sound(dir);
    if (!sound.hasDevice()) return state.SkipWithError("no audio device");
    game::GameState st;
    st.bgmFile = "data1.mid";
    sound::Bgm(st, sound.media(), sound::BgmStart);
    if (!st.bgmOn || !Mix_PlayingMusic()) return state.SkipWithError("the tune did not start");

    BufferWatch watch;
    Mix_RegisterEffect(MIX_CHANNEL_POST, &BufferWatch::onBuffer, nullptr, &watch);
    const std::string strike = dir + "/don.WAV";
    sound.effects().play(strike);  // decoded once, as in the game's first strike
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        std::lock_guard lock(watch.samplesLock);
        watch.cpuPerBufferNs.clear();  // only buffers mixed with the tune well under way
    }

    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    const double bufferNs = 1e9 * (watch.bufferBytes / frameBytes) / rate;

    std::mt19937 jitter(11);
    std::vector<double> heardUs, sleepLateUs;
    for (auto _ : state) {
        Mix_HaltChannel(sound::MixerEffectPlayer::kChannel);
        // Strikes fall anywhere within a buffer; the pause doubles as the
        // floor measurement.
        const auto pause = std::chrono::nanoseconds(std::uniform_int_distribution<std::int64_t>(
            static_cast<std::int64_t>(bufferNs), static_cast<std::int64_t>(2 * bufferNs))(jitter));
        sleepFor(pause, &sleepLateUs);
        watch.heardAfterNs = -1;
        watch.armedAtNs = Clock::now().time_since_epoch().count();
        sound.effects().play(strike);
        while (watch.heardAfterNs.load() < 0) sleepFor(std::chrono::microseconds(200), nullptr);
        heardUs.push_back(watch.heardAfterNs.load() / 1e3);
    }
    Mix_UnregisterEffect(MIX_CHANNEL_POST, &BufferWatch::onBuffer);
    const bool tuneStillPlaying = Mix_PlayingMusic();
    sound::Bgm(st, sound.media(), sound::BgmStop);
    if (!tuneStillPlaying) return state.SkipWithError("the tune stopped during the measurement");

    std::vector<double> headroom;
    {
        std::lock_guard lock(watch.samplesLock);
        for (const double ns : watch.cpuPerBufferNs) headroom.push_back(ns / bufferNs);
    }
    state.counters["buffer_frames"] = watch.bufferBytes / frameBytes;
    state.counters["rate_hz"] = rate;
    state.counters["buffer_ms"] = bufferNs / 1e6;
    state.counters["heard_median_ms"] = percentile(heardUs, 0.5) / 1e3;
    state.counters["heard_p99_ms"] = percentile(heardUs, 0.99) / 1e3;
    state.counters["heard_max_ms"] = percentile(heardUs, 1.0) / 1e3;
    state.counters["headroom_median"] = percentile(headroom, 0.5);
    state.counters["headroom_p99"] = percentile(headroom, 0.99);
    state.counters["floor_sleep_late_p99_ms"] = percentile(sleepLateUs, 0.99) / 1e3;
}
BENCHMARK(StrikeHeardWithTunePlaying)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
