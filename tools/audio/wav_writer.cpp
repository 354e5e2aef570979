/*
 * Builds a 44-byte RIFF/WAVE header followed by little-endian 16-bit mono samples. toPcm16 scales
 * and rounds a floating signal, encodeMono16 assembles the whole file in memory, and writeMono16
 * writes those bytes, throwing std::runtime_error if the file cannot be opened or written.
 */
#include "wav_writer.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace wav {
namespace {

// Emits the low `bytes` bytes of value, least significant first: 0x1234 with 2 gives 0x34 then
// 0x12.
void putLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
  }
}

// Copies only the four tag characters, never the literal's terminating NUL.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::int16_t> toPcm16(const std::vector<double>& signal, double peak) {
  if (!(peak > 0.0 && peak < 1.0)) throw std::invalid_argument("peak must be in (0, 1)");
  double max_abs = 0.0;
  for (double s : signal) max_abs = std::max(max_abs, std::abs(s));
  // With peak 0.5 and max_abs 2.0, scale is 8191.75, so a 2.0 sample becomes 16383.5 and rounds to
  // 16384.
  const double scale = max_abs > 0.0 ? peak * 32767.0 / max_abs : 0.0;
  std::vector<std::int16_t> out;
  out.reserve(signal.size());
  for (double s : signal) {
    // The clamp is symmetric, so −32768 is never produced.
    const double v = std::clamp(std::round(s * scale), -32767.0, 32767.0);
    out.push_back(static_cast<std::int16_t>(v));
  }
  return out;
}

std::vector<std::uint8_t> encodeMono16(const std::vector<std::int16_t>& samples,
                                       std::uint32_t sample_rate) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBits = 16;
  constexpr std::uint16_t kBlockAlign = kChannels * kBits / 8;
  const std::uint32_t data_bytes =
      static_cast<std::uint32_t>(samples.size()) * kBlockAlign;

  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  putTag(out, "RIFF");
  // Counts everything after this field: "WAVE" 4, fmt chunk 24 and data header 8 make 36, plus the
  // data.
  putLE(out, 36 + data_bytes, 4);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putLE(out, 16, 4);
  putLE(out, 1, 2);  // PCM
  putLE(out, kChannels, 2);
  putLE(out, sample_rate, 4);
  putLE(out, sample_rate * kBlockAlign, 4);
  putLE(out, kBlockAlign, 2);
  putLE(out, kBits, 2);
  putTag(out, "data");
  putLE(out, data_bytes, 4);
  for (std::int16_t s : samples) {
    // Converting to uint16_t keeps the two's-complement bit pattern, so −1 is written as FF FF.
    putLE(out, static_cast<std::uint16_t>(s), 2);
  }
  return out;
}

void writeMono16(const std::filesystem::path& path,
                 const std::vector<std::int16_t>& samples,
                 std::uint32_t sample_rate) {
  const std::vector<std::uint8_t> bytes = encodeMono16(samples, sample_rate);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot open " + path.string());
  f.write(reinterpret_cast<const char*>(bytes.data()),
          static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace wav
