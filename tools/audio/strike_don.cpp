/*
 * Synthesises the strike in one pass over 0.42 s of samples. A sine whose frequency falls
 * exponentially from 120 Hz toward 45 Hz is softly saturated under a fast attack and a slower
 * decay. On top of it, one noise value per sample goes through a high-pass then band-pass chain
 * for a brief crack, and through a low-pass for a longer thud. The sum fades toward silence over
 * the last 40 ms.
 */
#include <cmath>

#include "dsp.hpp"
#include "sound_effects.hpp"

namespace sfx {

std::vector<double> don() {
  constexpr double kLength = 0.42;       // seconds
  constexpr double kStartHz = 120.0;
  constexpr double kEndHz = 45.0;
  constexpr double kDropTime = 0.05;     // pitch-drop time constant
  constexpr double kBodyDecay = 0.13;
  constexpr double kCrackDecay = 0.010;
  constexpr double kThudDecay = 0.035;

  const int n = static_cast<int>(kLength * kSampleRate);
  std::vector<double> out(static_cast<std::size_t>(n));
  dsp::Noise noise(0xD0D0u);
  dsp::Biquad crack_hp, crack_bp, thud_lp;
  crack_hp.setHighPass(900.0, 0.7, kSampleRate);
  crack_bp.setBandPass(2600.0, 0.9, kSampleRate);
  thud_lp.setLowPass(420.0, 0.8, kSampleRate);
  double phase = 0.0;

  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // At t = 0.05 s this is 45 + 75/e ≈ 72.6 Hz, and the frequency only approaches 45 Hz without
    // reaching it.
    const double freq = kEndHz + (kStartHz - kEndHz) * std::exp(-t / kDropTime);
    phase += dsp::kTwoPi * freq / kSampleRate;

    const double attack = 1.0 - std::exp(-t / 0.0015);
    const double body_env = attack * std::exp(-t / kBodyDecay);
    // Gentle saturation adds harmonics so the thump reads on small speakers.
    const double body = std::tanh(1.8 * std::sin(phase)) / std::tanh(1.8) * body_env;

    const double white = noise.next();
    const double crack =
        crack_bp.process(crack_hp.process(white)) * std::exp(-t / kCrackDecay);
    const double thud = thud_lp.process(white) * std::exp(-t / kThudDecay);

    const double tail = 1.0 - dsp::smoothStep(kLength - 0.04, kLength, t);
    out[static_cast<std::size_t>(i)] = (body + 1.4 * crack + 0.5 * thud) * tail;
  }
  return out;
}

}  // namespace sfx
