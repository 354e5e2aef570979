// Plays the game's own effects through the game's own sound code into a
// sound server, and hears them at the server's sink through a Recorder.
// Prints one row of figures: how long from the play call to the sound at
// the sink, with the device kept open and with it reopened for each strike
// as on the title screen's confirm; how long that play call held the
// calling thread; the server's cycle length, asked of the server while the
// tune plays; and the mixing headroom and underruns while it plays.
//
//   sound_probe --sounds DIR --label TEXT [--strikes N] [--tune-seconds S]
//               [--monitor SOURCE] [--fragment-frames N] [--floor-command CMD]
//               [--underrun-log FILE]... [--underrun-pattern REGEX]
//               [--restart-dir DIR] [--just-open yes]
//
// With --just-open it only sets up the game's sound, as the game does at its
// start, and ends: 0 with a device, 3 without (the reason on stderr).
//
// With --restart-dir it plays a match with its tune instead, has the sound
// servers restarted under it (see restart.sh, which does so when the file
// restart-now appears in DIR and notes when it began and when the servers
// were back), and prints how soon the match, tune included, is heard again.
//
// Exit status 0 when every mode was heard, 2 when a mode heard nothing,
// 1 when the probe could not run.

#include <SDL.h>
#include <SDL_mixer.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Recorder.h"
#include "game/GameState.h"
#include "sound/Bgm.h"
#include "sound/PlayWav.h"
#include "systems/sdl/GameSound.h"
#include "systems/sdl/MixerDevice.h"

namespace {

using namespace std::chrono_literals;

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

double threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

struct Options {
    std::string sounds, label, monitor = "bench.monitor", floorCommand;
    int strikes = 40;
    int fragmentFrames = 256;  // the game's buffer
    double tuneSeconds = 5;
    std::vector<std::string> underrunLogs;
    std::string underrunPattern = "$^";
    std::string restartDir;
    bool justOpen = false;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) throw std::runtime_error("no value after " + arg);
        const std::string value = argv[++i];
        if (arg == "--sounds") o.sounds = value;
        else if (arg == "--label") o.label = value;
        else if (arg == "--monitor") o.monitor = value;
        else if (arg == "--floor-command") o.floorCommand = value;
        else if (arg == "--strikes") o.strikes = std::stoi(value);
        else if (arg == "--fragment-frames") o.fragmentFrames = std::stoi(value);
        else if (arg == "--tune-seconds") o.tuneSeconds = std::stod(value);
        else if (arg == "--underrun-log") o.underrunLogs.push_back(value);
        else if (arg == "--underrun-pattern") o.underrunPattern = value;
        else if (arg == "--restart-dir") o.restartDir = value;
        else if (arg == "--just-open") o.justOpen = value == "yes";
        else throw std::runtime_error("unknown option " + arg);
    }
    if (o.sounds.empty()) throw std::runtime_error("--sounds DIR is required");
    return o;
}

// Where in an effect file its sound first reaches the recorder's threshold,
// at the volume the game plays effects at: the part of the delay that is
// the file's own.
double leadInMs(const std::string& path) {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) throw std::runtime_error("cannot read " + path);
    double ms = 0;
    if (spec.format == AUDIO_S16SYS) {
        const auto* samples = reinterpret_cast<const Sint16*>(data);
        for (Uint32 i = 0; i < bytes / 2; ++i) {
            if (std::abs(int{samples[i]}) * sound::MixerDevice::kEffectVolume / MIX_MAX_VOLUME >= Recorder::kThreshold) {
                ms = 1e3 * (i / spec.channels) / spec.freq;
                break;
            }
        }
    }
    SDL_FreeWAV(data);
    return ms;
}

bool deviceOpen() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) != 0;
}

// The mixer is asked only while the device is open: it opens and closes on
// a thread of its own.
void waitForSilence(sound::GameSound& sound) {
    for (int i = 0; i < 400 && sound.device()->isOpen() && Mix_Playing(-1) > 0; ++i) std::this_thread::sleep_for(5ms);
}

// The game's event pump, as the title or the knock-back walk runs it: an
// effect asked for while the device rests sounds once the pump sees the
// device open.
void pumpUntilOpen(sound::GameSound& sound) {
    for (int i = 0; i < 30'000 && !sound.device()->isOpen(); ++i) std::this_thread::sleep_for(100us);
}

// A while on the title with nothing sounding: the pump lets the device rest
// once its grace has passed (the clock is moved on rather than waited out).
void restOnTheTitle(sound::GameSound& sound) {
    sound::MixerDevice& device = *sound.device();
    device.useClock([] { return sound::MixerDevice::Clock::now() + sound::MixerDevice::kGrace + 100ms; });
    sound.upkeep(true);
    device.settle();
    device.useClock([] { return sound::MixerDevice::Clock::now(); });
}

// How late the sleeps between strikes woke: the machine's own floor for
// every figure here, measured in the same run.
std::vector<double> sleepLateMs;

void sleepFor(std::chrono::microseconds d) {
    const std::int64_t due = monotonicNs() + d.count() * 1000;
    const timespec until{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    sleepLateMs.push_back(static_cast<double>(monotonicNs() - due) / 1e6);
}

std::chrono::microseconds randomPause(std::mt19937& random, int fromUs, int toUs) {
    return std::chrono::microseconds(std::uniform_int_distribution(fromUs, toUs)(random));
}

// The end of a series, or of a warm-up: its last sound mixed, then time for
// it to pass the server.
std::int64_t endSeries(sound::GameSound& sound) {
    waitForSilence(sound);
    std::this_thread::sleep_for(300ms);
    return monotonicNs();
}

struct Strike {
    std::int64_t playedAt;  // just before the play call
    double callMs;          // how long the play call held this thread
    double leadInMs;
};

struct Series {
    std::vector<Strike> strikes;
    std::int64_t endedAt = 0;  // all its sound has been heard by then
};

struct Heard {
    std::vector<double> delaysMs;
    std::vector<double> callsMs;
    int strikes = 0;
};

// Each strike is matched with the first onset after it and before the next
// strike (or the end of its series): strikes follow each other only once
// the last has been mixed to its end, so no onset belongs to another one.
Heard match(const Series& series, const std::vector<std::int64_t>& onsets) {
    Heard heard;
    const std::vector<Strike>& strikes = series.strikes;
    heard.strikes = static_cast<int>(strikes.size());
    for (std::size_t i = 0; i < strikes.size(); ++i) {
        const Strike& s = strikes[i];
        const std::int64_t until = i + 1 < strikes.size() ? strikes[i + 1].playedAt : series.endedAt;
        heard.callsMs.push_back(s.callMs);
        // A little before the call too, so that a figure that errs early
        // shows as such rather than as a strike unheard.
        const auto it = std::lower_bound(onsets.begin(), onsets.end(), s.playedAt - 5'000'000);
        if (it == onsets.end() || *it >= until) {
            const auto ms = [&](std::int64_t t) { return static_cast<double>(t - s.playedAt) / 1e6; };
            std::cerr << "  strike " << i << " unheard; onsets nearest it at "
                      << (it == onsets.begin() ? 0.0 : ms(*(it - 1))) << " and "
                      << (it == onsets.end() ? 0.0 : ms(*it)) << " ms\n";
            continue;
        }
        heard.delaysMs.push_back(static_cast<double>(*it - s.playedAt) / 1e6 - s.leadInMs);
    }
    return heard;
}

Strike strike(sound::GameSound& sound, const std::string& dir, const char* file, double leadIn) {
    const std::int64_t before = monotonicNs();
    sound::PlayWav(sound.effects(), dir, file);
    const double callMs = static_cast<double>(monotonicNs() - before) / 1e6;
    pumpUntilOpen(sound);
    return {before, callMs, leadIn};
}

// Strikes with the device open all along, as in a match.
Series strikesOpen(sound::GameSound& sound, const Options& o, std::mt19937& random) {
    const double leadIn = leadInMs(o.sounds + "/don.WAV");
    sound::PlayWav(sound.effects(), o.sounds, "don.WAV");  // wakes the device and decodes, as the first strike
    pumpUntilOpen(sound);
    endSeries(sound);  // the first sound after an open may come late: let it pass
    Series series;
    for (int i = 0; i < o.strikes; ++i) {
        waitForSilence(sound);
        // Strikes fall anywhere within the server's cycle, after a silence
        // the recorder cannot miss.
        sleepFor(randomPause(random, 60'000, 120'000));
        series.strikes.push_back(strike(sound, o.sounds, "don.WAV", leadIn));
    }
    series.endedAt = endSeries(sound);
    return series;
}

// The title screen's confirm: the tune of the last match closed (which lets
// the device rest), a while on the title, then the shout.
Series strikesReopened(sound::GameSound& sound, const Options& o, std::mt19937& random, int& notRested) {
    const double leadIn = leadInMs(o.sounds + "/koe.WAV");
    sound::PlayWav(sound.effects(), o.sounds, "koe.WAV");  // decoded once, as in the game
    pumpUntilOpen(sound);
    endSeries(sound);
    Series series;
    for (int i = 0; i < o.strikes; ++i) {
        waitForSilence(sound);
        const auto opened = sound.media().sendString("open data1.mid alias bgm", nullptr, 0);
        sound.media().execute("close bgm");
        restOnTheTitle(sound);
        if (opened != 0) throw std::runtime_error("the tune did not open, so the device cannot rest after it");
        if (deviceOpen()) ++notRested;
        sleepFor(randomPause(random, 200'000, 400'000));
        series.strikes.push_back(strike(sound, o.sounds, "koe.WAV", leadIn));
    }
    series.endedAt = endSeries(sound);
    return series;
}

// Watches each mixed buffer from the end of the mixer's chain, on the audio
// thread: the thread's CPU time per buffer against the buffer's length. That
// CPU time holds the whole callback and SDL's own work for the buffer, so it
// bounds the callback's share from above.
struct BufferWatch {
    std::mutex lock;
    std::vector<double> cpuNs;
    double lastCpu = -1;
    std::atomic<int> bytes{0};
    std::atomic<bool> counting{false};

    static void onBuffer(int, void*, int bytes, void* self) { static_cast<BufferWatch*>(self)->seen(bytes); }
    void seen(int size) {
        bytes = size;
        const double cpu = threadCpuNs();
        if (lastCpu >= 0 && counting) {
            std::lock_guard guard(lock);
            cpuNs.push_back(cpu - lastCpu);
        }
        lastCpu = cpu;
    }
};

int countLines(const std::vector<std::string>& files, const std::regex& pattern) {
    int count = 0;
    for (const std::string& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) count += std::regex_search(line, pattern);
    }
    return count;
}

std::string runCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        if (pclose(pipe) != 0) out = "(" + command + " failed) " + out;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

struct TuneFigures {
    double headroomMedian = 0, headroomP99 = 0;
    int bufferFrames = 0, rate = 0, underruns = 0;
    std::string floor;
    bool played = false;
};

TuneFigures playTune(sound::GameSound& sound, const Options& o) {
    TuneFigures f;
    game::GameState st;
    st.bgmFile = "data1.mid";
    sound::Bgm(st, sound.media(), sound::BgmStart);
    if (!st.bgmOn) return f;
    BufferWatch watch;
    Mix_RegisterEffect(MIX_CHANNEL_POST, &BufferWatch::onBuffer, nullptr, &watch);
    std::this_thread::sleep_for(500ms);  // the synthesiser under way
    const std::regex underrun(o.underrunPattern);
    const int underrunsBefore = countLines(o.underrunLogs, underrun);
    watch.counting = true;
    std::jthread floorProbe([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(o.tuneSeconds / 2));
        if (!o.floorCommand.empty()) f.floor = runCommand(o.floorCommand);
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(o.tuneSeconds);
    while (std::chrono::steady_clock::now() < end) {
        sound::Bgm(st, sound.media(), sound::BgmKeepLooping);
        sleepFor(10ms);
    }
    floorProbe.join();
    watch.counting = false;
    f.played = Mix_PlayingMusic();
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&f.rate, &format, &channels) == 0) return f;  // the device went away
    f.bufferFrames = watch.bytes / (SDL_AUDIO_BITSIZE(format) / 8 * channels);
    Mix_UnregisterEffect(MIX_CHANNEL_POST, &BufferWatch::onBuffer);
    std::this_thread::sleep_for(200ms);  // the server's log catches up
    f.underruns = countLines(o.underrunLogs, underrun) - underrunsBefore;
    sound::Bgm(st, sound.media(), sound::BgmStop);
    const double periodNs = 1e9 * f.bufferFrames / f.rate;
    std::vector<double> headroom;
    for (const double ns : watch.cpuNs) headroom.push_back(ns / periodNs);
    f.headroomMedian = percentile(headroom, 0.5);
    f.headroomP99 = percentile(headroom, 0.99);
    return f;
}

std::string spread(const std::vector<double>& ms) {
    if (ms.empty()) return "nothing heard";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f / %.1f / %.1f", percentile(ms, 0), percentile(ms, 0.5), percentile(ms, 1));
    return text;
}

// A match under way: the duel loop's passes, each with its pump (the sound's
// upkeep) and its keep-looping command, about a millisecond apart, for `time`
// or until `until` holds.
template <class Until>
void matchFor(sound::GameSound& sound, game::GameState& st, std::chrono::milliseconds time, Until until) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end && !until()) {
        sound.upkeep(false);
        sound::Bgm(st, sound.media(), sound::BgmKeepLooping);
        std::this_thread::sleep_for(1ms);
    }
}

// A time restart.sh wrote to a file, in CLOCK_REALTIME nanoseconds, on the
// probe's monotonic clock.
std::int64_t stampAt(const std::string& file) {
    std::ifstream in(file);
    std::int64_t realNs = 0;
    if (!(in >> realNs)) throw std::runtime_error("no time in " + file);
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    const std::int64_t nowReal = std::int64_t{real.tv_sec} * 1'000'000'000 + real.tv_nsec;
    return realNs - (nowReal - monotonicNs());
}

bool exists(const std::string& file) { return std::ifstream(file).good(); }

// The sound servers restart in the middle of a match with its tune: the
// tune must be heard again, then the strikes.
int restartMidMatch(const Options& o) {
    sound::GameSound sound(o.sounds);
    if (!sound.hasDevice()) throw std::runtime_error("the game found no audio device");
    game::GameState st;
    sound.upkeep(true);
    sound::PlayWav(sound.effects(), o.sounds, "koe.WAV");  // the confirm
    st.bgmFile = "data1.mid";
    sound::Bgm(st, sound.media(), sound::BgmStart);
    if (!st.bgmOn) throw std::runtime_error("the tune did not start");
    matchFor(sound, st, 2000ms, [] { return false; });
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string driverName = driver ? driver : "none";

    std::ofstream(o.restartDir + "/restart-now") << "now\n";
    const std::string back = o.restartDir + "/back-at";
    matchFor(sound, st, 60s, [&] { return exists(back); });
    if (!exists(back)) throw std::runtime_error("the servers did not come back");
    std::this_thread::sleep_for(20ms);  // the file's whole line
    const std::int64_t killedAt = stampAt(o.restartDir + "/kill-at");
    const std::int64_t backAt = stampAt(back);

    // Only the tune sounds for a while, so the first onset is the tune's.
    Recorder recorder(o.monitor, o.fragmentFrames);
    const std::int64_t listening = monotonicNs();
    matchFor(sound, st, 4000ms, [] { return false; });
    const std::vector<std::int64_t> tuneOnsets = recorder.onsets(0);
    sound::Bgm(st, sound.media(), sound::BgmStop);  // the strikes alone from here
    std::vector<std::int64_t> struck;
    for (int i = 0; i < 5; ++i) {
        // Each after the last has died away, so the recorder hears it begin.
        matchFor(sound, st, 2000ms, [&] { return sound.device()->isOpen() && Mix_Playing(-1) == 0; });
        matchFor(sound, st, 150ms, [] { return false; });
        struck.push_back(monotonicNs());
        sound::PlayWav(sound.effects(), o.sounds, "don.WAV");
    }
    matchFor(sound, st, 600ms, [] { return false; });
    if (const auto failure = recorder.failure()) throw std::runtime_error(*failure);
    const std::vector<std::int64_t> onsets = recorder.onsets(0);
    int strikesHeard = 0;
    for (std::size_t i = 0; i < struck.size(); ++i) {
        const std::int64_t until = i + 1 < struck.size() ? struck[i + 1] : struck[i] + 600'000'000;
        const auto it = std::lower_bound(onsets.begin(), onsets.end(), struck[i]);
        strikesHeard += it != onsets.end() && *it < until;
    }
    const auto ms = [](std::int64_t ns) { return static_cast<double>(ns) / 1e6; };
    char row[512];
    if (tuneOnsets.empty()) {
        std::snprintf(row, sizeof row, "| %s | %s | servers back %.0f ms after the restart | tune not heard again | %d/5 |",
                      o.label.c_str(), driverName.c_str(), ms(backAt - killedAt), strikesHeard);
    } else {
        const std::int64_t heard = tuneOnsets.front();
        // A tune already sounding when the recorder connected shows no onset
        // of its own: its figure is then the connection's time, an upper bound.
        const bool bound = heard - listening < 30'000'000;
        std::snprintf(row, sizeof row, "| %s | %s | %.0f ms | %s%.0f ms (%s%.0f ms after the servers were back) | %d/5 |",
                      o.label.c_str(), driverName.c_str(), ms(backAt - killedAt), bound ? "<= " : "",
                      ms(heard - killedAt), bound ? "<= " : "", ms(heard - backAt), strikesHeard);
    }
    std::cout << row << std::endl;
    return tuneOnsets.empty() || strikesHeard == 0 ? 2 : 0;
}

int probe(const Options& o) {
    if (o.justOpen) return sound::GameSound(o.sounds).hasDevice() ? 0 : 3;
    if (!o.restartDir.empty()) return restartMidMatch(o);
    Recorder recorder(o.monitor, o.fragmentFrames);
    sound::GameSound sound(o.sounds);
    if (!sound.hasDevice()) throw std::runtime_error("the game found no audio device");
    std::mt19937 random(7);

    const Series open = strikesOpen(sound, o, random);
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string driverName = driver ? driver : "none";
    int notRested = 0;
    const Series reopened = strikesReopened(sound, o, random, notRested);
    const TuneFigures tune = playTune(sound, o);

    // Everything up to the end of the last series must have reached us.
    for (int i = 0; i < 100 && recorder.heardUpTo() < reopened.endedAt + 100'000'000; ++i) std::this_thread::sleep_for(50ms);
    if (const auto failure = recorder.failure()) throw std::runtime_error(*failure);
    // The floor's text begins with the cycle in milliseconds.
    double cycleMs = 0;
    try {
        cycleMs = std::stod(tune.floor);
    } catch (const std::exception&) {
        std::cerr << "  the server's cycle is unknown: the figures may be up to a cycle early\n";
    }
    const std::vector<std::int64_t> onsets = recorder.onsets(cycleMs);
    const Heard heardOpen = match(open, onsets);
    const Heard heardReopened = match(reopened, onsets);

    char row[512];
    std::snprintf(row, sizeof row,
                  "| %s | %s | %d Hz, %d fr | %s (%zu/%d) | %s (%zu/%d) | %.1f / %.1f | %s | %.2f / %.2f | %d | %.2f / %.2f |",
                  o.label.c_str(), driverName.c_str(), tune.rate, tune.bufferFrames, spread(heardOpen.delaysMs).c_str(),
                  heardOpen.delaysMs.size(), heardOpen.strikes, spread(heardReopened.delaysMs).c_str(),
                  heardReopened.delaysMs.size(), heardReopened.strikes, percentile(heardReopened.callsMs, 0.5),
                  percentile(heardReopened.callsMs, 1), tune.floor.c_str(), tune.headroomMedian, tune.headroomP99,
                  tune.underruns, percentile(sleepLateMs, 0.5), percentile(sleepLateMs, 0.99));
    std::cout << row << std::endl;
    std::fprintf(stderr, "  play call with the device open: median %.3f ms, max %.3f ms\n",
                 percentile(heardOpen.callsMs, 0.5), percentile(heardOpen.callsMs, 1));
    if (notRested > 0) std::cerr << "  the device did not rest before " << notRested << " reopened strikes\n";
    if (!tune.played) std::cerr << "  the tune did not play\n";
    return heardOpen.delaysMs.empty() || heardReopened.delaysMs.empty() ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return probe(parse(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "sound_probe: " << e.what() << '\n';
        return 1;
    }
}
