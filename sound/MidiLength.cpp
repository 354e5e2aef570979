/*
 * Computes how long a standard MIDI file plays: the header gives the track count and time
 * division, each MTrk chunk is walked to its last tick while tempo events from all tracks are
 * collected into one list, and the largest end tick is converted to seconds. Reader marks itself
 * not ok on any read past the data instead of throwing, so callers check ok() after each step.
 * Metrical divisions go through the tempo map; SMPTE divisions ignore tempo.
 */
#include "sound/MidiLength.h"

#include <algorithm>
#include <vector>

#include "sound/BoundedFile.h"

namespace sound {

namespace {

// In force from tick 0 until the first tempo event.
constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;  // 120 BPM

struct TempoChange {
    std::uint64_t tick;
    std::uint32_t microsPerQuarter;
};

// Reads big-endian numbers and variable-length quantities, failing softly
// at the end of the data.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    std::size_t pos() const { return pos_; }

    std::uint8_t byte() {
        if (pos_ >= data_.size()) {
            ok_ = false;
            return 0;
        }
        return data_[pos_++];
    }
    std::uint32_t number(int bytes) {
        std::uint32_t value = 0;
        // Big-endian: the bytes 0x01 0xE0 read with bytes = 2 give 480.
        for (int i = 0; i < bytes; ++i) value = value << 8 | byte();
        return value;
    }
    std::uint32_t varLength() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = byte();
            // Seven bits per byte, a set high bit meaning more follow: 0x81 0x00 gives 128.
            value = value << 7 | (b & 0x7f);
            if (!(b & 0x80)) return value;
        }
        ok_ = false;  // longer than the format allows
        return 0;
    }
    bool tag(const char (&expected)[5]) {
        bool same = true;
        // All four bytes are consumed even after a mismatch, so the chunk length that follows is
        // still read from the right place.
        for (int i = 0; i < 4; ++i) same = byte() == static_cast<std::uint8_t>(expected[i]) && same;
        return same && ok_;
    }
    void skip(std::size_t count) {
        // Compares against what is left rather than adding to pos_, so a huge count cannot
        // overflow.
        if (count > data_.size() - pos_) {
            ok_ = false;
            pos_ = data_.size();
        } else {
            pos_ += count;
        }
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        const std::size_t start = pos_;
        skip(count);
        return ok_ ? data_.subspan(start, count) : std::span<const std::uint8_t>{};
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Walks one track's events; returns the tick of its end, or nothing when
// the track is malformed.
std::optional<std::uint64_t> readTrack(std::span<const std::uint8_t> track, std::vector<TempoChange>& tempos) {
    Reader in(track);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!in.atEnd()) {
        tick += in.varLength();
        std::uint8_t status = in.byte();
        if (status < 0x80) {  // running status: that byte was the first data byte
            if (running == 0) return std::nullopt;
            status = running;
            // Channel messages 0xC0 to 0xDF carry one data byte, already consumed as the status
            // byte; the others have one more to skip.
            in.skip(status >= 0xc0 && status < 0xe0 ? 0 : 1);
        } else if (status < 0xf0) {
            running = status;
            in.skip(status >= 0xc0 && status < 0xe0 ? 1 : 2);
        } else if (status == 0xf0 || status == 0xf7) {
            running = 0;
            in.skip(in.varLength());
        } else if (status == 0xff) {
            running = 0;
            const std::uint8_t type = in.byte();
            const std::uint32_t length = in.varLength();
            const auto data = in.take(length);
            if (!in.ok()) return std::nullopt;  // the event runs past the track's end
            // Meta type 0x51 with three bytes is a tempo in microseconds per quarter note.
            if (type == 0x51 && length == 3) {
                tempos.push_back({tick, static_cast<std::uint32_t>(data[0] << 16 | data[1] << 8 | data[2])});
            }
            // End of track: any bytes after it are ignored.
            if (type == 0x2f) break;
        } else {
            return std::nullopt;
        }
        if (!in.ok()) return std::nullopt;
    }
    return in.ok() ? std::optional(tick) : std::nullopt;
}

double ticksToSeconds(std::uint64_t endTick, std::vector<TempoChange> tempos, double ticksPerQuarter) {
    // Tracks append their tempos in file order; a stable sort keeps that order for equal ticks, so
    // the one read last takes effect.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    double seconds = 0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = kDefaultMicrosPerQuarter;
    for (const TempoChange& change : tempos) {
        // Changes at or after the end cannot affect the length.
        if (change.tick >= endTick) break;
        // With 480 ticks per quarter, 960 ticks at 500000 give 960 × 500000 / 1e6 / 480 = 1.0 s.
        seconds += static_cast<double>(change.tick - tick) * tempo / 1e6 / ticksPerQuarter;
        tick = change.tick;
        tempo = change.microsPerQuarter;
    }
    return seconds + static_cast<double>(endTick - tick) * tempo / 1e6 / ticksPerQuarter;
}

}  // namespace

std::optional<double> midiLengthSeconds(std::span<const std::uint8_t> file) {
    Reader in(file);
    if (!in.tag("MThd")) return std::nullopt;
    const std::uint32_t headerLength = in.number(4);
    if (headerLength < 6) return std::nullopt;
    in.number(2);  // format
    const std::uint32_t trackCount = in.number(2);
    const std::uint32_t division = in.number(2);
    in.skip(headerLength - 6);
    if (!in.ok() || division == 0) return std::nullopt;

    std::vector<TempoChange> tempos;
    std::uint64_t endTick = 0;
    std::uint32_t tracksRead = 0;
    // Chunks that are not MTrk are skipped and do not count towards trackCount.
    while (tracksRead < trackCount && !in.atEnd()) {
        const bool isTrack = in.tag("MTrk");
        const std::uint32_t length = in.number(4);
        const auto chunk = in.take(length);
        if (!in.ok()) return std::nullopt;
        if (!isTrack) continue;  // chunks of other kinds are skipped
        const auto end = readTrack(chunk, tempos);
        if (!end) return std::nullopt;
        endTick = std::max(endTick, *end);
        ++tracksRead;
    }
    // Data that ends before the promised number of tracks is refused.
    if (tracksRead != trackCount) return std::nullopt;

    if (division & 0x8000) {  // SMPTE: frames per second times ticks per frame
        // The high byte is minus the frame rate as a signed byte: 0xE728 gives 25 frames of 40
        // ticks, 1000 ticks per second.
        const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
        const int ticksPerFrame = division & 0xff;
        if (framesPerSecond <= 0 || ticksPerFrame == 0) return std::nullopt;
        return static_cast<double>(endTick) / (framesPerSecond * ticksPerFrame);
    }
    return ticksToSeconds(endTick, std::move(tempos), division);
}

std::optional<double> midiFileLengthSeconds(const std::string& path) {
    const auto bytes = readBoundedFile(path, kMaxTuneBytes);
    if (!bytes) return std::nullopt;
    return midiLengthSeconds(*bytes);
}

}  // namespace sound
