// Synthesised sound effects, returned as unnormalised mono signals.
#pragma once

#include <vector>

namespace sfx {

constexpr int kSampleRate = 44100;

// "Hai!": a cheerful confirming shout made from a glottal pulse train shaped
// by three band-pass formant filters, gliding from the vowel /a/ to /i/.
std::vector<double> koe();

// "Don!": a heavy strike, a falling low sine thump with a noisy crack on top.
std::vector<double> don();

}  // namespace sfx
