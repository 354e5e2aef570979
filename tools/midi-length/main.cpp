// midi_length <file.mid>: prints how many seconds the tune plays, as the
// game's own reader measures it (the synthesiser's ringing tail not
// counted), e.g. "38.4". Exits with 1 when the file cannot be read as a
// standard MIDI file.

#include <cstdio>
#include <optional>

#include "sound/MidiLength.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: midi_length <file.mid>\n");
        return 2;
    }
    const std::optional<double> seconds = sound::midiFileLengthSeconds(argv[1]);
    if (!seconds) {
        std::fprintf(stderr, "midi_length: %s is not a readable standard MIDI file\n", argv[1]);
        return 1;
    }
    std::printf("%.6f\n", *seconds);
}
