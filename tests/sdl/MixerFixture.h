#pragma once
// The real SDL2_mixer sound on SDL's dummy audio driver (never a real
// device), with the game's sound files beside the test program.

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/ExecutableDir.h"
#include "systems/sdl/GameSound.h"
#include "systems/sdl/MixerDevice.h"

namespace test {

// Sets an environment variable for one scope, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (previous_) {
            setenv(name_.c_str(), previous_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

class MixerTest : public testing::Test {
protected:
    static std::string exeDir() { return platform::executableDir(); }
    static std::string besideTests(const std::string& name) { return exeDir() + "/" + name; }

    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnv noUserFonts_{"SDL_SOUNDFONTS", nullptr};
};

// Whether SDL_mixer has an output device open.
inline bool deviceOpen() { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }

// SDL's audio threads running in this process (SDL names them SDLAudioP<n>).
inline int audioThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with("SDLAudio")) ++count;
    }
    return count;
}

// Whether an effect sounds, once any open it waited for has ended.
inline bool effectSounds(sound::GameSound& sound) {
    sound.device()->settle();
    return deviceOpen() && Mix_Playing(0);
}

// Waits until the device's thread mixes another buffer after `frames`, as
// it has done between two of the pump's real checks, however busy the
// machine; false if it has not within a few seconds.
inline bool mixesOnFrom(sound::MixerDevice& device, std::uint64_t frames) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (device.framesMixed() == frames) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A clock the test moves by hand, which the device keeps its grace and its
// checks by for one scope. It starts at the real time.
class TestClock {
public:
    using Clock = sound::MixerDevice::Clock;

    explicit TestClock(sound::MixerDevice& device) : device_(device) {
        device_.useClock([this] { return now_; });
    }
    ~TestClock() {
        device_.useClock([] { return Clock::now(); });
    }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    Clock::time_point now() const { return now_; }
    // Moves the clock on by `time` without waiting for anything.
    void pass(std::chrono::milliseconds time) { now_ += time; }
    // Moves it on by `time` once an open device has mixed another buffer,
    // as a working device does in any such time, whatever the machine's
    // load; false if it never did.
    bool passMixing(std::chrono::milliseconds time) {
        const bool mixed = !device_.isOpen() || mixesOnFrom(device_, device_.framesMixed());
        now_ += time;
        return mixed;
    }

private:
    sound::MixerDevice& device_;
    Clock::time_point now_ = Clock::now();
};

// What the event pump does while nothing sounds for longer than the grace
// on the title screen: the device is closed, and this waits for the close
// to end. The device works meanwhile: it mixes on.
inline void quietPastTheGrace(sound::GameSound& sound) {
    TestClock clock(*sound.device());
    clock.passMixing(std::chrono::milliseconds(0));
    sound.upkeep(true);
    clock.passMixing(sound::MixerDevice::kGrace + std::chrono::milliseconds(200));
    sound.upkeep(true);
    sound.device()->settle();
}

// A standard MIDI file holding one short note (1/8 s at 120 BPM).
inline std::string shortTune() {
    using namespace std::string_literals;
    return "MThd\0\0\0\x06\0\0\0\x01\0\x60"s      // format 0, one track, 96 ticks per quarter
           "MTrk\0\0\0\x0f"s                      // 15 bytes of events
           "\x00\xc0\x00"                         // piano
           "\x00\x90\x3c\x64"                     // middle C on
           "\x18\x80\x3c\x40"                     // off 24 ticks later
           "\x00\xff\x2f\x00"s;                   // end of track
}

}  // namespace test
