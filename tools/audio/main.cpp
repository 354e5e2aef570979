// make_sounds <assets-dir>
// Writes the game's music and sound effects: data1.mid (match music),
// koe.WAV (menu confirm shout) and don.WAV (strike). Output is deterministic.
#include <exception>
#include <filesystem>
#include <iostream>

#include "sound_effects.hpp"
#include "tune.hpp"
#include "wav_writer.hpp"

namespace {

constexpr double kPeak = 0.9;  // about -0.9 dBFS

void writeEffect(const std::filesystem::path& path, const std::vector<double>& signal) {
  wav::writeMono16(path, wav::toPcm16(signal, kPeak), sfx::kSampleRate);
  std::cout << path.string() << ": "
            << static_cast<double>(signal.size()) / sfx::kSampleRate << " s\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sounds <assets-dir>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    const std::filesystem::path midi = dir / "data1.mid";
    smf::writeFile(midi, tune::arrange(tune::duelTheme()), tune::kTicksPerQuarter);
    std::cout << midi.string() << ": written\n";

    writeEffect(dir / "koe.WAV", sfx::koe());
    writeEffect(dir / "don.WAV", sfx::don());
  } catch (const std::exception& e) {
    std::cerr << "make_sounds: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
