#pragma once
// The real audio device for the fuzz targets, opened once per process on
// SDL's dummy driver, and a private folder that stands in for the game's
// own, with the game's sound files in it. Bare tune names are found there
// as beside the program, so the working directory must not hold any.

#include <string>

namespace sound {
class MixerDevice;
}

namespace fuzz {

struct FuzzMixer {
    sound::MixerDevice& device;
    std::string folder;  // holds data1.mid, koe.WAV and don.WAV

    // The game's file `name` as shipped.
    std::string original(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    void restore(const std::string& name) const;
};

FuzzMixer& fuzzMixer();

}  // namespace fuzz
