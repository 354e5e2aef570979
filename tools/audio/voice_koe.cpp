#include <cmath>

#include "dsp.hpp"
#include "sound_effects.hpp"

namespace sfx {
namespace {

struct Formants {
  double f1, f2, f3;  // centre frequencies, Hz
};

constexpr Formants kVowelA{780.0, 1250.0, 2650.0};
constexpr Formants kVowelI{310.0, 2250.0, 3050.0};
constexpr double kBandwidths[3] = {110.0, 140.0, 220.0};
// Relative formant levels; a shouted /i/ keeps a strong upper formant.
constexpr double kGainsA[3] = {1.0, 0.75, 0.35};
constexpr double kGainsI[3] = {0.8, 0.55, 0.45};

constexpr double kLength = 0.46;        // seconds
constexpr double kVoiceStart = 0.035;   // the breathy "h" comes first
constexpr double kGlideStart = 0.17;    // /a/ -> /i/
constexpr double kGlideEnd = 0.27;

// Pitch contour: a quick upward lift into the shout, then a falling tail.
double pitchAt(double t) {
  const double rise = dsp::smoothStep(kVoiceStart, 0.10, t);
  const double fall = dsp::smoothStep(0.16, kLength, t);
  const double base = dsp::mix(235.0, 320.0, rise) - 95.0 * fall;
  const double vibrato = 1.0 + 0.012 * std::sin(dsp::kTwoPi * 6.0 * t);
  return base * vibrato;
}

// Rosenberg glottal pulse: rising open phase, quick closure, closed rest.
double glottalPulse(double phase) {
  constexpr double kOpen = 0.42;
  constexpr double kClose = 0.16;
  if (phase < kOpen) return 0.5 * (1.0 - std::cos(std::numbers::pi * phase / kOpen));
  if (phase < kOpen + kClose) {
    return std::cos(0.5 * std::numbers::pi * (phase - kOpen) / kClose);
  }
  return 0.0;
}

double voicingAt(double t) {
  const double attack = dsp::smoothStep(kVoiceStart, kVoiceStart + 0.012, t);
  const double decay = t < 0.24 ? 1.0 : std::exp(-(t - 0.24) / 0.085);
  const double tail = 1.0 - dsp::smoothStep(kLength - 0.03, kLength, t);
  return attack * decay * tail;
}

double breathAt(double t) {
  const double h = dsp::smoothStep(0.0, 0.015, t) *
                   (1.0 - dsp::smoothStep(kVoiceStart, kVoiceStart + 0.03, t));
  return 1.2 * h + 0.12 * voicingAt(t);
}

}  // namespace

std::vector<double> koe() {
  const int n = static_cast<int>(kLength * kSampleRate);
  std::vector<double> out(static_cast<std::size_t>(n));
  dsp::Biquad formant[3];
  dsp::Biquad breath_hp;
  breath_hp.setHighPass(1200.0, 0.7, kSampleRate);
  dsp::Noise noise(0x4B4F45u);
  double phase = 0.0;
  double previous_pulse = 0.0;

  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double glide = dsp::smoothStep(kGlideStart, kGlideEnd, t);
    const double freqs[3] = {dsp::mix(kVowelA.f1, kVowelI.f1, glide),
                             dsp::mix(kVowelA.f2, kVowelI.f2, glide),
                             dsp::mix(kVowelA.f3, kVowelI.f3, glide)};
    const double gains[3] = {dsp::mix(kGainsA[0], kGainsI[0], glide),
                             dsp::mix(kGainsA[1], kGainsI[1], glide),
                             dsp::mix(kGainsA[2], kGainsI[2], glide)};
    for (int k = 0; k < 3; ++k) {
      formant[k].setBandPass(freqs[k], freqs[k] / kBandwidths[k], kSampleRate);
    }

    phase += pitchAt(t) / kSampleRate;
    phase -= std::floor(phase);
    // The pulse's slope (glottal flow derivative) is a bright, buzzy source.
    const double pulse = glottalPulse(phase);
    const double voiced = (pulse - previous_pulse) * kSampleRate / 1000.0;
    previous_pulse = pulse;
    const double breath = breath_hp.process(noise.next());
    const double source = voicingAt(t) * voiced + breathAt(t) * breath;

    // Parallel formants; adjacent branches alternate sign so the skirts
    // between them do not cancel.
    double y = 0.0;
    for (int k = 0; k < 3; ++k) {
      y += (k % 2 == 0 ? 1.0 : -1.0) * gains[k] * formant[k].process(source);
    }
    out[static_cast<std::size_t>(i)] = y;
  }
  return out;
}

}  // namespace sfx
