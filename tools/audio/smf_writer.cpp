/*
 * Builds and writes Standard MIDI File bytes. A Track collects events in any order, each stamped
 * with a tick and a Slot. encode sorts them by tick, then by slot, and writes each gap as a
 * variable-length delta. It drops a channel status byte that repeats the one before it, and closes
 * the track with an end-of-track meta event at end_tick_. encodeFile puts an MThd header before
 * each track body wrapped in an MTrk chunk, and writeFile saves the result. Range checks throw
 * before an event is stored.
 */
#include "smf_writer.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace smf {
namespace {

// Both bounds are inclusive.
void checkRange(int value, int lo, int hi, const char* what) {
  if (value < lo || value > hi) {
    throw std::out_of_range(std::string("MIDI ") + what + " out of range: " +
                            std::to_string(value));
  }
}

// Writes 7 bits per byte, most significant group first, with 0x80 set on every byte but the last.
// For example, 200 gives groups 0x48 and 0x01, which are written as 0x81 0x48.
void putVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // 0x0FFFFFFF is the largest value that fits four 7-bit groups, so groups[4] cannot overflow.
  if (value > 0x0FFFFFFF) throw std::out_of_range("MIDI delta time too large");
  std::uint8_t groups[4];
  int n = 0;
  do {
    groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (n > 1) out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

// Writes the low `bytes` bytes of value, big-endian. Any higher bits are dropped.
void putBE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
  }
}

std::uint8_t u8(int v) { return static_cast<std::uint8_t>(v); }

}  // namespace

// Events keep call order, and the stable sort in encode preserves it among events with the same
// tick and slot.
void Track::add(std::uint32_t tick, Slot slot, std::vector<std::uint8_t> bytes) {
  events_.push_back(Event{tick, slot, std::move(bytes)});
}

void Track::programChange(std::uint32_t tick, int channel, int program) {
  checkRange(channel, 0, 15, "channel");
  checkRange(program, 0, 127, "program");
  add(tick, Slot::Setup, {u8(0xC0 | channel), u8(program)});
}

void Track::controlChange(std::uint32_t tick, int channel, int controller,
                          int value, Slot slot) {
  checkRange(channel, 0, 15, "channel");
  checkRange(controller, 0, 127, "controller");
  checkRange(value, 0, 127, "controller value");
  add(tick, slot, {u8(0xB0 | channel), u8(controller), u8(value)});
}

void Track::note(std::uint32_t on_tick, std::uint32_t off_tick, int channel,
                 int key, int velocity) {
  checkRange(channel, 0, 15, "channel");
  checkRange(key, 0, 127, "key");
  checkRange(velocity, 1, 127, "velocity");
  // A note must end strictly after it starts.
  if (off_tick <= on_tick) throw std::invalid_argument("MIDI note has no length");
  add(on_tick, Slot::NoteOn, {u8(0x90 | channel), u8(key), u8(velocity)});
  // Note-off as a note-on with velocity 0, the common running-status idiom.
  add(off_tick, Slot::NoteOff, {u8(0x90 | channel), u8(key), 0});
}

void Track::tempo(std::uint32_t tick, std::uint32_t micros_per_quarter) {
  // The tempo meta event holds 3 bytes, so 0xFFFFFF is the maximum.
  if (micros_per_quarter == 0 || micros_per_quarter > 0xFFFFFF) {
    throw std::out_of_range("MIDI tempo out of range");
  }
  std::vector<std::uint8_t> b{0xFF, 0x51, 0x03};
  putBE(b, micros_per_quarter, 3);
  add(tick, Slot::Setup, std::move(b));
}

void Track::timeSignature(std::uint32_t tick, int numerator, int denominator_pow2,
                          int clocks_per_click, int notated_32nds) {
  checkRange(numerator, 1, 255, "time signature numerator");
  checkRange(denominator_pow2, 0, 7, "time signature denominator");
  add(tick, Slot::Setup,
      {0xFF, 0x58, 0x04, u8(numerator), u8(denominator_pow2),
       u8(clocks_per_click), u8(notated_32nds)});
}

void Track::trackName(std::uint32_t tick, std::string_view name) {
  // This is the text meta event FF 03: the name's length as a variable-length number, then its raw
  // bytes.
  std::vector<std::uint8_t> b{0xFF, 0x03};
  putVarLen(b, static_cast<std::uint32_t>(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  add(tick, Slot::Setup, std::move(b));
}

// Returns 0 for an empty track.
std::uint32_t Track::lastEventTick() const {
  std::uint32_t last = 0;
  for (const Event& e : events_) last = std::max(last, e.tick);
  return last;
}

std::vector<std::uint8_t> Track::encode() const {
  // end_tick_ - now below is unsigned, so an event past the end would wrap into a huge delta.
  if (lastEventTick() > end_tick_) {
    throw std::logic_error("MIDI event placed after end of track");
  }
  std::vector<const Event*> sorted;
  sorted.reserve(events_.size());
  for (const Event& e : events_) sorted.push_back(&e);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Event* a, const Event* b) {
    if (a->tick != b->tick) return a->tick < b->tick;
    return static_cast<int>(a->slot) < static_cast<int>(b->slot);
  });

  std::vector<std::uint8_t> out;
  std::uint32_t now = 0;
  std::uint8_t running = 0;
  for (const Event* e : sorted) {
    // Each delta counts from the previous event, and the first counts from tick 0.
    putVarLen(out, e->tick - now);
    now = e->tick;
    const std::uint8_t status = e->bytes.front();
    // Running status: a channel message whose status matches the last one written omits it. Two
    // note-ons on channel 0 give 90 k v, then just k v. Meta and system bytes (0xF0 and above)
    // clear running, so the next channel message repeats its status.
    if (status < 0xF0 && status == running) {
      out.insert(out.end(), e->bytes.begin() + 1, e->bytes.end());
    } else {
      out.insert(out.end(), e->bytes.begin(), e->bytes.end());
      running = status < 0xF0 ? status : 0;
    }
  }
  // An empty track gets a delta of end_tick_ itself.
  putVarLen(out, end_tick_ - now);
  out.insert(out.end(), {0xFF, 0x2F, 0x00});
  return out;
}

std::vector<std::uint8_t> encodeFile(const std::vector<Track>& tracks,
                                     std::uint16_t ticks_per_quarter) {
  if (tracks.empty() || tracks.size() > 0xFFFF) {
    throw std::invalid_argument("MIDI file needs 1..65535 tracks");
  }
  // A set top bit would mean SMPTE timing rather than ticks per quarter.
  if (ticks_per_quarter == 0 || ticks_per_quarter > 0x7FFF) {
    throw std::invalid_argument("MIDI division out of range");
  }
  std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
  // The header length is 6. Format 0 is used for a single track, otherwise format 1, followed by
  // the track count and the division.
  putBE(out, 6, 4);
  putBE(out, tracks.size() == 1 ? 0 : 1, 2);
  putBE(out, static_cast<std::uint32_t>(tracks.size()), 2);
  putBE(out, ticks_per_quarter, 2);
  for (const Track& t : tracks) {
    const std::vector<std::uint8_t> body = t.encode();
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    putBE(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

void writeFile(const std::filesystem::path& path,
               const std::vector<Track>& tracks,
               std::uint16_t ticks_per_quarter) {
  const std::vector<std::uint8_t> bytes = encodeFile(tracks, ticks_per_quarter);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot open " + path.string());
  f.write(reinterpret_cast<const char*>(bytes.data()),
          static_cast<std::streamsize>(bytes.size()));
  // The stream is checked again after writing, so a failed write throws too.
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace smf
