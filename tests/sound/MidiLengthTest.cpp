#include <gtest/gtest.h>

#include <vector>

#include "platform/ExecutableDir.h"
#include "sound/MidiLength.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void appendNumber(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes chunk(const char* tag, const Bytes& body) {
    Bytes out(tag, tag + 4);
    appendNumber(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes smf(std::uint16_t division, const std::vector<Bytes>& tracks, const Bytes& between = {}) {
    Bytes header;
    appendNumber(header, tracks.size() > 1 ? 1 : 0, 2);
    appendNumber(header, static_cast<std::uint32_t>(tracks.size()), 2);
    appendNumber(header, division, 2);
    Bytes out = chunk("MThd", header);
    out.insert(out.end(), between.begin(), between.end());
    for (const Bytes& track : tracks) {
        const Bytes t = chunk("MTrk", track);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

const Bytes kEnd = {0x00, 0xff, 0x2f, 0x00};
Bytes tempo(std::uint8_t delta, std::uint32_t microsPerQuarter) {
    Bytes out = {delta, 0xff, 0x51, 0x03};
    appendNumber(out, microsPerQuarter, 3);
    return out;
}
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MidiLength, FollowsTheTempoMapToTheLastTracksEnd) {
    struct Case {
        const char* name;
        Bytes file;
        double seconds;
    };
    const Bytes note = {0x00, 0x90, 0x3c, 0x64, 0x18, 0x80, 0x3c, 0x40};  // 24 ticks
    const Case cases[] = {
        {"default tempo, 120 BPM", smf(96, {note + kEnd}), 0.125},
        {"a tempo change part-way",
         smf(96, {tempo(0, 250000) + Bytes{0x60, 0x90, 0x3c, 0x64} + tempo(0, 1000000) + Bytes{0x60, 0x80, 0x3c, 0x40} + kEnd}),
         0.25 + 1.0},
        {"the longest track counts, tempo from the first",
         smf(96, {tempo(0, 250000) + kEnd, note + Bytes{0x81, 0x48, 0x90, 0x40, 0x50} + kEnd}), (24 + 200) / 96.0 * 0.25},
        {"running status, sysex, program change and pitch bend",
         smf(96, {Bytes{0x00, 0xf0, 0x02, 0x7e, 0xf7, 0x00, 0xc0, 0x05, 0x00, 0x90, 0x3c, 0x64, 0x30, 0x3c, 0x00,
                        0x00, 0xe0, 0x00, 0x40, 0x30, 0x00, 0x40} + kEnd}),
         0.5},
        {"an unknown chunk is skipped", smf(96, {note + kEnd}, chunk("XFIH", {1, 2, 3})), 0.125},
        {"SMPTE timing, 25 frames of 40 ticks", smf(0xe728, {Bytes{0x83, 0x74, 0xff, 0x2f, 0x00}}), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto seconds = sound::midiLengthSeconds(c.file);
        ASSERT_TRUE(seconds);
        EXPECT_NEAR(*seconds, c.seconds, 1e-9);
    }
}

// Each channel message carries one data byte (program change 0xCn, channel
// pressure 0xDn) or two (the rest), with its status or in running status. A
// byte too many or too few would misread the delta of 96 ticks after it.
TEST(MidiLength, ReadsEveryChannelMessageWithItsOwnNumberOfDataBytes) {
    const std::pair<std::uint8_t, Bytes> messages[] = {
        {0x80, {0x3c, 0x40}}, {0x91, {0x3c, 0x64}}, {0xa2, {0x3c, 0x30}}, {0xb3, {0x07, 0x64}},
        {0xc4, {0x05}},       {0xd5, {0x30}},       {0xe6, {0x00, 0x40}}, {0xdf, {0x7f}},
    };
    for (const auto& [status, data] : messages) {
        for (const bool running : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << int(status) << (running ? " running" : ""));
            Bytes track = Bytes{0x00, status} + data;
            if (running) track = track + Bytes{0x30} + data;  // 48 ticks, the same message again
            track = track + Bytes{0x60, 0xff, 0x2f, 0x00};      // 96 ticks, then the track's end
            const auto seconds = sound::midiLengthSeconds(smf(96, {track}));
            ASSERT_TRUE(seconds);
            EXPECT_NEAR(*seconds, running ? 0.75 : 0.5, 1e-9);
        }
    }
}

// Only the tracks the header counts are read; chunks of other kinds among
// them are skipped by their length, and whatever follows the last track is
// not looked at.
TEST(MidiLength, ReadsTheCountedTracksAndNothingAfterThem) {
    const Bytes note = {0x00, 0x90, 0x3c, 0x64, 0x60, 0x80, 0x3c, 0x40};  // 96 ticks
    const Bytes two = smf(96, {note + kEnd, note + kEnd});
    const Bytes brokenTrack = chunk("MTrk", {0x00, 0x3c});  // no status, no end
    Bytes unknownBetween = smf(96, {note + kEnd});
    const Bytes secondTrack = chunk("MTrk", note + Bytes{0x60, 0xff, 0x2f, 0x00});  // 192 ticks
    unknownBetween = unknownBetween + chunk("XFKM", {0x00, 0x90, 0xff}) + secondTrack;
    unknownBetween[11] = 2;
    const std::pair<const char*, std::pair<Bytes, double>> cases[] = {
        {"trailing padding after the last track", {two + Bytes(5, 0x00), 0.5}},
        {"a broken extra track past the count", {two + brokenTrack, 0.5}},
        {"a whole extra track past the count", {smf(96, {note + kEnd}) + secondTrack, 0.5}},
        {"an unknown chunk between two tracks", {unknownBetween, 1.0}},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        const auto seconds = sound::midiLengthSeconds(file.first);
        ASSERT_TRUE(seconds);
        EXPECT_NEAR(*seconds, file.second, 1e-9);
    }
}

TEST(MidiLength, RejectsWhatIsNotAStandardMidiFile) {
    Bytes truncated = smf(96, {Bytes{0x00, 0x90, 0x3c, 0x64} + kEnd});
    truncated.resize(truncated.size() - 3);
    Bytes missingTrack = smf(96, {kEnd});
    missingTrack[11] = 2;  // says two tracks
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"no header", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96} + chunk("MTrk", kEnd)},
        {"truncated", truncated},
        {"fewer tracks than the header says", missingTrack},
        {"data byte before any status", smf(96, {Bytes{0x00, 0x3c, 0x64} + kEnd})},
        {"zero division", smf(0, {kEnd})},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(sound::midiLengthSeconds(file));
    }
}

// A damaged tune whose track length cuts a tempo change short once crashed
// the game when a match was chosen: the tempo was read from bytes that are
// not there.
TEST(MidiLength, ATempoChangeCutShortByItsTracksEndIsRejected) {
    for (std::size_t kept = 0; kept < 3; ++kept) {
        SCOPED_TRACE(kept);
        Bytes track = tempo(0, 500000);
        track.resize(4 + kept);  // the event says 3 bytes of data, the track holds fewer
        EXPECT_FALSE(sound::midiLengthSeconds(smf(96, {track})));
    }
}

TEST(MidiLength, TheGamesTuneLastsTwentyFourBarsAt150Bpm) {
    const auto seconds = sound::midiFileLengthSeconds(platform::executableDir() + "/data1.mid");
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 38.4, 0.001);
}

}  // namespace
