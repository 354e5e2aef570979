#pragma once
// A look at a sound effect's file before the mixer decodes it. The mixer
// believes the sizes a WAV file states: a damaged one that claims gigabytes
// of sound, or a sample rate it must stretch a hundredfold, makes it ask for
// that much memory.

#include <cstdint>
#include <span>

namespace sound {

// Whether `file` is a RIFF WAVE file whose chunks all lie within it, with a
// format chunk of 1 to 8 channels at 8,000 to 192,000 samples a second and
// a data chunk.
bool isPlainWav(std::span<const std::uint8_t> file);

}  // namespace sound
