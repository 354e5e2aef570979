// The match music: score data (tune_score.cpp) and its conversion to MIDI.
//
// Notation, one string per bar, split into 16 sixteenth-note steps by spaces:
//   lead   note names with octave ("D5", "Bb4", "C#6"), "." holds the previous
//          note one more step, "-" is a rest.
//   bass   chord degrees of the chord sounding at that step: "1" root,
//          "3" third, "5" fifth, "7" seventh (minor seventh on plain triads),
//          "8" octave; "." and "-" as above.
//   arp    chord-tone index counted upwards from the root: "0" root, "1"
//          next chord tone, ... wrapping into the next octave.
//   chords one or more chord names per bar ("Dm", "Bb", "A7", "Gm A7"),
//          splitting the bar evenly.
//   drums  16 characters per instrument: "x" hit, "X" accented hit, "." none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "smf_writer.hpp"

namespace tune {

struct Bar {
  std::string chords;
  std::string lead;
  std::string groove;  // name of a Groove
};

struct Section {
  std::string name;
  std::string bass;  // pattern repeated on every bar
  std::string arp;   // pattern repeated on every bar
  bool pad = false;  // sustained string chords
  std::vector<Bar> bars;
};

struct DrumLine {
  int key;       // GM percussion key
  int velocity;  // for "x"; "X" is louder
  std::string steps;
};

struct Groove {
  std::string name;
  std::vector<DrumLine> lines;
};

struct Score {
  int beats_per_minute;
  std::vector<Groove> grooves;
  std::vector<Section> sections;  // played in order, then the file loops
};

inline constexpr std::uint16_t kTicksPerQuarter = 480;
inline constexpr int kStepsPerBar = 16;

const Score& duelTheme();

// One conductor track plus one track per instrument. Every track ends
// exactly at the end of the last bar. Throws std::invalid_argument with the
// section and bar on malformed notation.
std::vector<smf::Track> arrange(const Score& score);

}  // namespace tune
