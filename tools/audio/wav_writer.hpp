// RIFF WAVE writer (PCM 16-bit) and peak normalisation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace wav {

// Scales `signal` so its largest absolute sample maps to `peak` (a fraction
// of full scale, 0 < peak < 1) and rounds to 16-bit. A silent signal stays 0.
std::vector<std::int16_t> toPcm16(const std::vector<double>& signal, double peak);

std::vector<std::uint8_t> encodeMono16(const std::vector<std::int16_t>& samples,
                                       std::uint32_t sample_rate);

void writeMono16(const std::filesystem::path& path,
                 const std::vector<std::int16_t>& samples,
                 std::uint32_t sample_rate);

}  // namespace wav
