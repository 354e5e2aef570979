#pragma once
// How long a standard MIDI file plays, read from its events and tempo map.
// The synthesiser lets the last notes ring on for a while after the tune's
// end; the tune's own length tells when it has really played to its end.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sound {

// Seconds from the start to the last track's end, or nothing when the data
// is not a well-formed standard MIDI file.
std::optional<double> midiLengthSeconds(std::span<const std::uint8_t> file);

std::optional<double> midiFileLengthSeconds(const std::string& path);

}  // namespace sound
