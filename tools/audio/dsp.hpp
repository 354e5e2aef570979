// Small, deterministic signal-processing helpers for the sound effects.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace dsp {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift32 white noise in [-1, 1); same sequence on every platform.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// RBJ biquad (transposed direct form II).
class Biquad {
 public:
  void setBandPass(double freq, double q, double sample_rate) {
    const double w = kTwoPi * freq / sample_rate;
    const double alpha = std::sin(w) / (2.0 * q);
    setNormalised(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos(w), 1.0 - alpha);
  }
  void setHighPass(double freq, double q, double sample_rate) {
    const double w = kTwoPi * freq / sample_rate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    setNormalised((1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, 1.0 + alpha,
                  -2.0 * cw, 1.0 - alpha);
  }
  void setLowPass(double freq, double q, double sample_rate) {
    const double w = kTwoPi * freq / sample_rate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    setNormalised((1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0, 1.0 + alpha,
                  -2.0 * cw, 1.0 - alpha);
  }
  double process(double x) {
    const double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  void setNormalised(double b0, double b1, double b2, double a0, double a1,
                     double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
  }
  double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double z1_ = 0.0, z2_ = 0.0;
};

// Linear interpolation of `a` to `b` as `t` goes from 0 to 1 (clamped).
inline double mix(double a, double b, double t) {
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return a + (b - a) * t;
}

// Smooth 0..1 ramp of `t` across [start, end].
inline double smoothStep(double start, double end, double t) {
  double x = (t - start) / (end - start);
  x = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
  return x * x * (3.0 - 2.0 * x);
}

}  // namespace dsp
