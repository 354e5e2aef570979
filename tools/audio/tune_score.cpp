// The duel theme: D minor, 150 BPM, 24 bars (A 8 + B 8 + A' 8), about 38 s.
// The last bar sits on A7 and its lead line climbs to C#5, which resolves
// into the D5 of bar 1 when the game loops the tune.
#include "tune.hpp"

namespace tune {

// Returns the same function-local static on every call; C++ initialises it once, on the first call
// even if threads race, so the returned reference stays valid for the program's life.
const Score& duelTheme() {
  // The braces follow Score's field order: tempo, grooves, sections. A DrumLine is {key, 'x'
  // velocity, 16 step characters}; a Section is {name, bass pattern, arpeggio pattern, pad flag,
  // bars}; a Bar is {chords, lead, groove name}. Groove names are only looked up when arrange
  // reaches a bar, so a misspelt one throws there. Lead spacing is only alignment, but each line
  // must split into exactly 16 tokens. In "Gm A7" bars, steps 0–7 use Gm and 8–15 use A7. The
  // crash grooves start their hi-hat line with ".." where the plain ones start "X.".
  static const Score score{
      150,
      {
          {"beat",
           {{36, 96, "x.....x.x.....x."},
            {38, 92, "....x.......x..."},
            {42, 62, "X.x.X.x.X.x.X.x."}}},
          {"beat_crash",
           {{36, 96, "x.....x.x.....x."},
            {38, 92, "....x.......x..."},
            {42, 62, "..x.X.x.X.x.X.x."},
            {49, 88, "x..............."}}},
          {"drive",
           {{36, 96, "x..x..x.x..x..x."},
            {38, 92, "....x.......x..."},
            {42, 62, "X.x.X.x.X.x.X..."},
            {46, 60, "..............x."}}},
          {"drive_crash",
           {{36, 96, "x..x..x.x..x..x."},
            {38, 92, "....x.......x..."},
            {42, 62, "..x.X.x.X.x.X..."},
            {46, 60, "..............x."},
            {49, 88, "x..............."}}},
          {"fill",
           {{36, 96, "x.....x.x......."},
            {38, 84, "....X.........xX"},
            {42, 62, "X.x.X.x........."},
            {50, 90, "........xx......"},
            {47, 90, "..........xx...."},
            {43, 94, "............xx.."}}},
      },
      {
          {"A (theme)",
           "1  .  -  1  8  .  1  .  5  .  -  1  8  .  5  .",
           "0  .  1  .  2  .  3  .  2  .  1  .  2  .  3  .",
           false,
           {
               {"Dm",    "D5  .   -   D5  F5  .   A5  .   D6  .   .   .   C6  .   A5  .",  "beat_crash"},
               {"Bb",    "Bb5 .   .   A5  G5  .   F5  .   D5  .   .   .   F5  .   G5  .",  "beat"},
               {"C",     "E5  .   -   E5  G5  .   C6  .   E6  .   .   .   D6  .   C6  .",  "beat"},
               {"A7",    "C#6 .   .   .   A5  .   .   .   E5  .   .   .   G5  .   E5  .",  "beat"},
               {"Dm",    "D5  .   -   D5  F5  .   A5  .   D6  .   .   .   C6  .   A5  .",  "beat"},
               {"Bb",    "Bb5 .   .   A5  G5  .   F5  .   G5  .   A5  .   Bb5 .   D6  .",  "beat"},
               {"Gm A7", "D6  .   C6  .   Bb5 .   A5  .   G5  .   .   .   E5  .   C#5 .",  "beat"},
               {"Dm",    "D5  .   .   .   .   .   .   .   -   -   D5  .   E5  .   F5  .",  "fill"},
           }},
          {"B (lift)",
           "1  .  1  .  8  .  1  .  1  .  5  .  8  .  5  .",
           "0  .  2  3  4  .  3  2  0  .  2  3  4  .  3  2",
           true,
           {
               {"Gm",    "G5  .   .   Bb5 .   .   D6  .   .   .   Bb5 .   C6  .   D6  .",  "drive_crash"},
               {"C7",    "E6  .   .   C6  .   .   G5  .   .   .   A5  .   Bb5 .   C6  .",  "drive"},
               {"F",     "F6  .   .   C6  .   .   A5  .   .   .   G5  .   F5  .   E5  .",  "drive"},
               {"Dm",    "F5  .   .   E5  .   .   D5  .   .   .   A4  .   D5  .   F5  .",  "drive"},
               {"Gm",    "G5  .   .   Bb5 .   .   D6  .   .   .   Bb5 .   C6  .   D6  .",  "drive"},
               {"C7",    "E6  .   .   G6  .   .   E6  .   .   .   D6  .   C6  .   Bb5 .",  "drive"},
               {"Bb",    "D6  .   .   .   Bb5 .   .   .   F5  .   .   .   Bb5 .   D6  .",  "drive"},
               {"A7",    "E6  .   .   .   .   .   .   .   C#6 .   .   .   A5  .   G5  .",  "fill"},
           }},
          {"A' (theme, full band)",
           "1  .  -  1  8  .  1  .  5  .  -  1  8  .  5  .",
           "0  .  1  .  2  .  3  .  2  .  1  .  2  .  3  .",
           true,
           {
               {"Dm",    "D5  .   -   D5  F5  .   A5  .   D6  .   .   .   C6  .   A5  .",  "beat_crash"},
               {"Bb",    "Bb5 .   .   A5  G5  .   F5  .   D5  .   .   .   F5  .   G5  .",  "beat"},
               {"C",     "E5  .   -   E5  G5  .   C6  .   E6  .   .   .   D6  .   C6  .",  "beat"},
               {"A7",    "C#6 .   .   .   A5  .   .   .   E5  .   .   .   G5  .   E5  .",  "beat"},
               {"Dm",    "D5  .   -   D5  F5  .   A5  .   D6  .   .   .   C6  .   A5  .",  "beat"},
               {"Bb",    "Bb5 .   .   A5  G5  .   F5  .   G5  .   A5  .   Bb5 .   D6  .",  "beat"},
               {"Gm A7", "D6  .   C6  .   Bb5 .   A5  .   G5  .   .   .   A5  .   E5  .",  "beat"},
               {"A7",    "A5  .   .   .   .   .   .   .   G5  .   E5  .   .   .   C#5 .",  "fill"},
           }},
      },
  };
  // 24 bars of 4 beats are 96 quarters, which at 150 per minute last 38.4 s; arrange ends every
  // track at tick 24 × 1920 = 46080.
  return score;
}

}  // namespace tune
