/*
 * Turns a Score into MIDI tracks: arrange walks every section's bars in order, and for each bar
 * addBar parses the text notation (the bar's chords and lead, the section's bass and arpeggio
 * patterns) into note spans, maps them to keys through the bar's chords, and appends notes plus
 * the named groove's drum hits to five instrument tracks. Positions come from tick(bar, step),
 * with 120 ticks per sixteenth step and 1920 per bar. Parse errors are std::invalid_argument,
 * which arrange rethrows prefixed with the section name and 1-based bar number. Finally each
 * instrument track gets an all-notes-off at the end tick, and all six tracks share that end tick.
 */
#include "tune.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace tune {
namespace {

constexpr int kTicksPerStep = kTicksPerQuarter / 4;
constexpr int kTicksPerBar = kTicksPerStep * kStepsPerBar;

// Instruments: MIDI channel (0-based), GM program, volume, pan, reverb.
struct Part {
  const char* name;
  int channel;
  int program;
  int volume;
  int pan;
  int reverb;
};
constexpr Part kLead{"Lead", 0, 80, 112, 64, 40};     // Square Lead
constexpr Part kPad{"Strings", 1, 48, 72, 40, 60};   // String Ensemble 1
constexpr Part kArp{"Koto", 2, 107, 112, 88, 50};     // Koto
constexpr Part kBass{"Bass", 3, 33, 122, 64, 10};    // Electric Bass (finger)
constexpr Part kDrums{"Drums", 9, 0, 122, 64, 30};   // GM percussion

struct Chord {
  int root;                     // pitch class, C = 0
  std::vector<int> intervals;   // semitones above the root, ascending
};

// step is 0..15 within the bar; length counts the opening step plus every '.' that extends it; the
// pad builds spans with an empty token.
struct Span {  // a note, chord degree or index occupying steps of a bar
  int step;
  int length;
  std::string token;
};

std::vector<std::string> splitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

int parsePitchClass(const std::string& s, std::size_t& pos) {
  // Indexed by letter minus 'A', so 'A' gives 9 and 'C' gives 0.
  static constexpr int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (pos >= s.size() || s[pos] < 'A' || s[pos] > 'G') {
    throw std::invalid_argument("expected a note letter in '" + s + "'");
  }
  int pc = kNatural[s[pos++] - 'A'];
  if (pos < s.size() && (s[pos] == '#' || s[pos] == 'b')) {
    pc += s[pos++] == '#' ? 1 : -1;
  }
  // Adding 12 before the modulo wraps a flattened C: 'Cb' gives 0 − 1 = −1, then 11.
  return (pc + 12) % 12;
}

int parseNote(const std::string& s) {
  std::size_t pos = 0;
  const int pc = parsePitchClass(s, pos);
  // Exactly one digit must follow the pitch class, so octaves run 0..9 and both "C" and "C10"
  // throw.
  if (pos + 1 != s.size() || !std::isdigit(static_cast<unsigned char>(s[pos]))) {
    throw std::invalid_argument("bad note '" + s + "' (want e.g. C#5)");
  }
  // Octave 4 starts at 60: "C#5" gives 12 × 6 + 1 = 73.
  return 12 * (s[pos] - '0' + 1) + pc;
}

Chord parseChord(const std::string& s) {
  std::size_t pos = 0;
  Chord c{parsePitchClass(s, pos), {}};
  const std::string quality = s.substr(pos);
  // Only a bare letter, "m", "7" and "m7" are accepted, so intervals always hold three or four
  // entries, which bassKey and arpKey index into.
  if (quality.empty()) c.intervals = {0, 4, 7};
  else if (quality == "m") c.intervals = {0, 3, 7};
  else if (quality == "7") c.intervals = {0, 4, 7, 10};
  else if (quality == "m7") c.intervals = {0, 3, 7, 10};
  else throw std::invalid_argument("unknown chord '" + s + "'");
  return c;
}

// Splits a bar into sounding spans; "." extends the previous span, "-" rests.
std::vector<Span> parseSteps(const std::string& line) {
  const std::vector<std::string> words = splitWords(line);
  if (static_cast<int>(words.size()) != kStepsPerBar) {
    throw std::invalid_argument("bar has " + std::to_string(words.size()) +
                                " steps, expected " + std::to_string(kStepsPerBar) +
                                ": '" + line + "'");
  }
  std::vector<Span> spans;
  bool sounding = false;
  for (int step = 0; step < kStepsPerBar; ++step) {
    const std::string& w = words[static_cast<std::size_t>(step)];
    if (w == ".") {
      // A '.' at step 0 or right after '-' throws, so a hold can never bridge a rest.
      if (!sounding) throw std::invalid_argument("'.' with nothing to hold: '" + line + "'");
      ++spans.back().length;
    } else if (w == "-") {
      sounding = false;
    } else {
      spans.push_back(Span{step, 1, w});
      sounding = true;
    }
  }
  return spans;
}

std::vector<Chord> parseChords(const std::string& line) {
  std::vector<Chord> chords;
  for (const std::string& w : splitWords(line)) chords.push_back(parseChord(w));
  // The chord count must divide 16, allowing 1, 2, 4, 8 or 16 chords per bar.
  if (chords.empty() || kStepsPerBar % static_cast<int>(chords.size()) != 0) {
    throw std::invalid_argument("chords must split the bar evenly: '" + line + "'");
  }
  return chords;
}

const Chord& chordAt(const std::vector<Chord>& chords, int step) {
  const int per_chord = kStepsPerBar / static_cast<int>(chords.size());
  // With "Gm A7", per_chord is 8, so step 11 reads chords[1].
  return chords[static_cast<std::size_t>(step / per_chord)];
}

int bassKey(const Chord& chord, const std::string& degree) {
  const int root = 36 + chord.root;  // C2..B2
  const bool has_seventh = chord.intervals.size() > 3;
  if (degree == "1") return root;
  if (degree == "3") return root + chord.intervals[1];
  if (degree == "5") return root + chord.intervals[2];
  // A plain triad has no fourth interval, so "7" falls back to 10 semitones above the root.
  if (degree == "7") return root + (has_seventh ? chord.intervals[3] : 10);
  if (degree == "8") return root + 12;
  throw std::invalid_argument("unknown bass degree '" + degree + "'");
}

int arpKey(const Chord& chord, const std::string& index_text) {
  if (index_text.size() != 1 || !std::isdigit(static_cast<unsigned char>(index_text[0]))) {
    throw std::invalid_argument("bad arpeggio index '" + index_text + "'");
  }
  const int index = index_text[0] - '0';
  const int n = static_cast<int>(chord.intervals.size());
  const int base = 55 + (chord.root + 5) % 12;  // root in G3..F#4
  // For Dm, base is 55 + (2 + 5) % 12 = 62; index 4 on a triad picks intervals[1] plus one octave,
  // so 62 + 3 + 12 = 77.
  return base + chord.intervals[static_cast<std::size_t>(index % n)] + 12 * (index / n);
}

const Groove& findGroove(const Score& score, const std::string& name) {
  for (const Groove& g : score.grooves) {
    if (g.name == name) return g;
  }
  throw std::invalid_argument("unknown groove '" + name + "'");
}

smf::Track startPart(const Part& p) {
  smf::Track t;
  t.trackName(0, p.name);
  t.programChange(0, p.channel, p.program);
  // Controllers 7, 10 and 91 carry the part's volume, pan and reverb; 93, the General MIDI chorus
  // send, is set to 0.
  t.controlChange(0, p.channel, 7, p.volume);
  t.controlChange(0, p.channel, 10, p.pan);
  t.controlChange(0, p.channel, 91, p.reverb);
  t.controlChange(0, p.channel, 93, 0);
  return t;
}

// tick(2, 3) = 2 × 1920 + 3 × 120 = 4200; step 16 is allowed and lands on the next bar's first
// tick.
std::uint32_t tick(int bar, int step) {
  return static_cast<std::uint32_t>(bar * kTicksPerBar + step * kTicksPerStep);
}

// Note-off `gap` ticks before the next step boundary, for articulation.
std::uint32_t offTick(int bar, const Span& s, int gap) {
  // A span at step 4 with length 2 ends at tick(bar, 6) − gap.
  return tick(bar, s.step + s.length) - static_cast<std::uint32_t>(gap);
}

void addBar(const Score& score, const Section& section, const Bar& bar, int index,
            smf::Track& lead, smf::Track& pad, smf::Track& arp, smf::Track& bass,
            smf::Track& drums) {
  const std::vector<Chord> chords = parseChords(bar.chords);

  for (const Span& s : parseSteps(bar.lead)) {
    // Steps divisible by 4 fall on beats and get the louder velocity.
    const int velocity = s.step % 4 == 0 ? 112 : 102;
    lead.note(tick(index, s.step), offTick(index, s, 20), kLead.channel,
              parseNote(s.token), velocity);
  }
  // Bass and arpeggio patterns belong to the section and are reparsed every bar against that bar's
  // own chords.
  for (const Span& s : parseSteps(section.bass)) {
    const int velocity = s.step % 4 == 0 ? 100 : 88;
    bass.note(tick(index, s.step), offTick(index, s, 24), kBass.channel,
              bassKey(chordAt(chords, s.step), s.token), velocity);
  }
  for (const Span& s : parseSteps(section.arp)) {
    arp.note(tick(index, s.step), offTick(index, s, 8), kArp.channel,
             arpKey(chordAt(chords, s.step), s.token), s.step % 4 == 0 ? 96 : 82);
  }
  if (section.pad) {
    const int per_chord = kStepsPerBar / static_cast<int>(chords.size());
    for (std::size_t c = 0; c < chords.size(); ++c) {
      const Span span{static_cast<int>(c) * per_chord, per_chord, ""};
      for (int interval : chords[c].intervals) {
        // Each chord tone is folded into G3..F#4 on its own, so the voicing is whatever inversion
        // that window yields rather than root position.
        const int key = 55 + (chords[c].root + interval + 5) % 12;  // G3..F#4
        // With gap 0 a note-off falls on the next chord's onset tick, where the NoteOff slot sorts
        // first, so a tone shared by adjacent chords is re-struck instead of cut.
        pad.note(tick(index, span.step), offTick(index, span, 0), kPad.channel, key, 52);
      }
    }
  }
  for (const DrumLine& line : findGroove(score, bar.groove).lines) {
    if (static_cast<int>(line.steps.size()) != kStepsPerBar) {
      throw std::invalid_argument("drum line needs 16 steps: '" + line.steps + "'");
    }
    for (int step = 0; step < kStepsPerBar; ++step) {
      const char c = line.steps[static_cast<std::size_t>(step)];
      if (c == '.') continue;
      if (c != 'x' && c != 'X') {
        throw std::invalid_argument("drum steps use x, X and '.': '" + line.steps + "'");
      }
      // An 'X' adds 20 to the line's velocity, capped at 127.
      const int velocity = std::min(127, line.velocity + (c == 'X' ? 20 : 0));
      // Each hit is released 10 ticks before the next step boundary.
      drums.note(tick(index, step), tick(index, step + 1) - 10, kDrums.channel,
                 line.key, velocity);
    }
  }
}

}  // namespace

std::vector<smf::Track> arrange(const Score& score) {
  smf::Track conductor;
  conductor.trackName(0, "Duel Theme");
  // A denominator power of 2 means 2² = 4, so the metre is 4/4.
  conductor.timeSignature(0, 4, 2);
  // At 150 BPM this is 60,000,000 / 150 = 400,000 microseconds per quarter; the integer division
  // truncates for tempos that do not divide evenly.
  conductor.tempo(0, static_cast<std::uint32_t>(60'000'000 / score.beats_per_minute));

  smf::Track lead = startPart(kLead), pad = startPart(kPad), arp = startPart(kArp),
             bass = startPart(kBass), drums = startPart(kDrums);

  int index = 0;
  for (const Section& section : score.sections) {
    int bar_in_section = 1;
    for (const Bar& bar : section.bars) {
      try {
        addBar(score, section, bar, index, lead, pad, arp, bass, drums);
      } catch (const std::invalid_argument& e) {
        // bar_in_section counts from 1 within its section, while index counts every bar of the
        // score from 0.
        throw std::invalid_argument("section " + section.name + ", bar " +
                                    std::to_string(bar_in_section) + ": " + e.what());
      }
      ++index;
      ++bar_in_section;
    }
  }

  // One past the last bar: for 24 bars, tick(24, 0) = 46080.
  const std::uint32_t end = tick(index, 0);
  // The conductor comes first, so tracks[i] pairs with parts[i − 1] below.
  std::vector<smf::Track> tracks{conductor, lead, pad, arp, bass, drums};
  const Part* parts[] = {&kLead, &kPad, &kArp, &kBass, &kDrums};
  for (std::size_t i = 1; i < tracks.size(); ++i) {
    // Silence anything still ringing so a rewind starts from a clean slate.
    tracks[i].controlChange(end, parts[i - 1]->channel, 123, 0, smf::Slot::Closing);
  }
  // No event passes end, since every note-off is at most the last bar's tick(…, 16), which equals
  // end, so setEndTick's rule holds.
  for (smf::Track& t : tracks) t.setEndTick(end);
  return tracks;
}

}  // namespace tune
