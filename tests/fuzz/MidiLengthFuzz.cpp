// Any bytes as a tune: the length reader answers or declines, and a length
// it gives is a real, non-negative number of seconds.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sound/MidiLength.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto seconds = sound::midiLengthSeconds(std::span(data, size));
    if (seconds && !(std::isfinite(*seconds) && *seconds >= 0)) std::abort();
    return 0;
}
