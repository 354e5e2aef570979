#pragma once
// The real SDL2_mixer sound on SDL's dummy audio driver (never a real
// device), with the game's sound files beside the test program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ExecutableDir.h"
#include "systems/sdl/GameSound.h"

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
