// Minimal Standard MIDI File (SMF) writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace smf {

// Events at the same tick are written in ascending `Slot` order, so setup
// messages precede notes and note-offs precede note-ons.
enum class Slot : int { Setup = 0, NoteOff = 1, NoteOn = 2, Closing = 3 };

struct Event {
  std::uint32_t tick = 0;
  Slot slot = Slot::Setup;
  std::vector<std::uint8_t> bytes;  // status byte + data, or FF-meta
};

class Track {
 public:
  // Channels are 0-based (0..15); GM percussion is channel 9.
  void programChange(std::uint32_t tick, int channel, int program);
  void controlChange(std::uint32_t tick, int channel, int controller, int value,
                     Slot slot = Slot::Setup);
  void note(std::uint32_t on_tick, std::uint32_t off_tick, int channel, int key,
            int velocity);
  void tempo(std::uint32_t tick, std::uint32_t micros_per_quarter);
  void timeSignature(std::uint32_t tick, int numerator, int denominator_pow2,
                     int clocks_per_click = 24, int notated_32nds = 8);
  void trackName(std::uint32_t tick, std::string_view name);

  // End-of-track is written at this tick; it must not precede any event.
  void setEndTick(std::uint32_t tick) { end_tick_ = tick; }
  std::uint32_t endTick() const { return end_tick_; }
  std::uint32_t lastEventTick() const;

  // Track chunk body (without the "MTrk" header), events sorted and
  // delta-encoded, terminated by end-of-track.
  std::vector<std::uint8_t> encode() const;

 private:
  void add(std::uint32_t tick, Slot slot, std::vector<std::uint8_t> bytes);
  std::vector<Event> events_;
  std::uint32_t end_tick_ = 0;
};

// Serialises a format-1 file (format 0 if there is exactly one track).
std::vector<std::uint8_t> encodeFile(const std::vector<Track>& tracks,
                                     std::uint16_t ticks_per_quarter);

void writeFile(const std::filesystem::path& path,
               const std::vector<Track>& tracks,
               std::uint16_t ticks_per_quarter);

}  // namespace smf
