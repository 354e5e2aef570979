#pragma once
// How long a standard MIDI file plays, read from its events and tempo map.
// The synthesiser lets the last notes ring on for a while after the tune's
// end; the tune's own length tells when it has really played to its end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sound {

// The most a tune file may hold. The game's own is under 7 KiB and long
// General MIDI songs stay well under 1 MiB; beyond this a file is not read.
inline constexpr std::size_t kMaxTuneBytes = 4 * 1024 * 1024;

// Seconds from the start to the last track's end, or nothing when the data
// is not a well-formed standard MIDI file.
std::optional<double> midiLengthSeconds(std::span<const std::uint8_t> file);

// The same for a file; nothing also when it cannot be read or is larger
// than kMaxTuneBytes.
std::optional<double> midiFileLengthSeconds(const std::string& path);

}  // namespace sound
