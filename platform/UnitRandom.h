#pragma once
// Turns 64 random bits into a number uniform in [0, 1). The top 53 bits fill
// a double's mantissa exactly, so the result can never round up to 1.0 (which
// std::generate_canonical can do).

#include <cstdint>
#include <random>

namespace platform {

inline double unitFromBits(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

class UnitRandom {
public:
    void seed(std::uint64_t value) { engine_.seed(value); }
    double next() { return unitFromBits(engine_()); }

private:
    std::mt19937_64 engine_;
};

}  // namespace platform
