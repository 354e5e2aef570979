// Which effect files are handed to the mixer's decoder.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ExecutableDir.h"
#include "sound/WavCheck.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian: the low byte comes first, `count` bytes in all; le(0x1234, 2) gives {0x34, 0x12}.
Bytes le(std::uint32_t value, int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes text(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }
// A chunk is a four-byte tag, a four-byte size and the body. `claimed` may differ from the body's
// real size, so tests can build chunks that overstate their length.
Bytes chunk(const char* tag, const Bytes& body, std::uint32_t claimed) {
    return text(tag) + le(claimed, 4) + body;
}
Bytes chunk(const char* tag, const Bytes& body) { return chunk(tag, body, static_cast<std::uint32_t>(body.size())); }
// A 16-bit PCM format chunk with a 16-byte body: format tag 1, channels, rate, byte rate and block
// align derived for 2 bytes a sample, then 16 bits. format(1, 8000) gives byte rate 16000 and
// block align 2.
Bytes format(std::uint32_t channels, std::uint32_t rate) {
    return chunk("fmt ", le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * 2, 4) + le(channels * 2, 2) +
                             le(16, 2));
}
// The RIFF size counts the "WAVE" tag as well as the chunks, hence the +4.
Bytes wave(const Bytes& chunks) { return text("RIFF") + le(static_cast<std::uint32_t>(chunks.size() + 4), 4) + text("WAVE") + chunks; }

// Reads a whole file, as bytes, from the directory holding the test executable.
Bytes fileBesideTests(const std::string& name) {
    std::ifstream in(platform::executableDir() + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WavCheck, PassesPlainWavFilesOnly) {
    // Four 16-bit samples, 8 bytes, shared as the body of every built data chunk.
    const Bytes sound = {0, 0, 1, 0, 2, 0, 3, 0};
    // In the padded case the LIST body has 3 bytes, so a zero pad byte follows before the format
    // chunk starts at an even offset. In the one-byte-more case the data body has 8 bytes but
    // claims 9.
    const std::pair<const char*, std::pair<Bytes, bool>> cases[] = {
        {"the game's shout", {fileBesideTests("koe.WAV"), true}},
        {"the game's strike", {fileBesideTests("don.WAV"), true}},
        {"mono at 8 kHz, a padded odd chunk first",
         {wave(chunk("LIST", {1, 2, 3}) + Bytes{0} + format(1, 8000) + chunk("data", sound)), true}},
        {"data claiming 2 GiB", {wave(format(1, 44100) + chunk("data", sound, 0x8c009e7c)), false}},
        {"a chunk claiming one byte more than is left", {wave(format(1, 44100) + chunk("data", sound, 9)), false}},
        {"one sample a second", {wave(format(1, 1) + chunk("data", sound)), false}},
        {"no channels", {wave(format(0, 44100) + chunk("data", sound)), false}},
        {"nine channels", {wave(format(9, 44100) + chunk("data", sound)), false}},
        {"a format chunk too short", {wave(chunk("fmt ", le(1, 2) + le(1, 2)) + chunk("data", sound)), false}},
        {"no data", {wave(format(2, 44100)), false}},
        {"no format", {wave(chunk("data", sound)), false}},
        {"not RIFF", {text("RIFX") + le(4, 4) + text("WAVE") + format(1, 44100) + chunk("data", sound), false}},
        {"header only", {text("RIFF") + le(4, 4) + text("WAV"), false}},
        {"empty", {{}, false}},
    };
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sound::isPlainWav(c.first), c.second);
    }
}

}  // namespace
