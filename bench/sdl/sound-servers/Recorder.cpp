#include "Recorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t framesToNs(std::int64_t frames) { return frames * 1'000'000'000 / Recorder::kRate; }

// Reads much smaller than a fragment, so that the first read of each
// fragment returns as the fragment comes in.
constexpr int kBlockFrames = 64;
// A read that takes longer than this waited for its fragment; one served
// from what had come already takes microseconds.
constexpr std::int64_t kWaitedNs = 200'000;

}  // namespace

Recorder::Recorder(const std::string& monitor, int fragmentFrames) {
    const pa_sample_spec spec{PA_SAMPLE_S16NE, kRate, kChannels};
    // Fragments no shorter than the game's own buffer: the monitor's wish
    // for latency reaches the sink, and a shorter one would shorten the
    // cycle under test. Everything else is left to the server.
    const auto unset = std::numeric_limits<std::uint32_t>::max();
    const pa_buffer_attr attr{unset, unset, unset, unset,
                              static_cast<std::uint32_t>(fragmentFrames * kChannels * sizeof(std::int16_t))};
    int error = 0;
    stream_ = pa_simple_new(nullptr, "sound probe recorder", PA_STREAM_RECORD, monitor.c_str(),
                            "sink monitor", &spec, nullptr, &attr, &error);
    if (!stream_) throw std::runtime_error(std::string("cannot record from ") + monitor + ": " + pa_strerror(error));
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

Recorder::~Recorder() {
    thread_.request_stop();
    thread_.join();  // a read returns within one fragment
    pa_simple_free(stream_);
}

void Recorder::run(std::stop_token stop) {
    std::array<std::int16_t, kBlockFrames * kChannels> block{};
    int quietRun = kQuietFrames;  // the stream starts as if after silence
    while (!stop.stop_requested()) {
        int error = 0;
        const std::int64_t before = monotonicNs();
        if (pa_simple_read(stream_, block.data(), sizeof block, &error) < 0) {
            std::lock_guard guard(lock_);
            failure_ = std::string("reading the monitor failed: ") + pa_strerror(error);
            return;
        }
        const std::int64_t now = monotonicNs();
        std::lock_guard guard(lock_);
        for (int frame = 0; frame < kBlockFrames; ++frame) {
            int peak = 0;
            for (int c = 0; c < kChannels; ++c) peak = std::max(peak, std::abs(int{block[frame * kChannels + c]}));
            if (peak < kThreshold) {
                ++quietRun;
                continue;
            }
            if (quietRun >= kQuietFrames) onsetFrames_.push_back(framesRead_ + frame);
            quietRun = 0;
        }
        framesRead_ += kBlockFrames;
        reads_.push_back({framesRead_, now, now - before > kWaitedNs});
    }
}

// When a frame would be played, by bookkeeping of our own reads rather than
// the server's latency reports (which the simple API gives only as an
// interpolated guess, often 0 on a monitor). The server hands frames over
// in fragments, each holding what reached the monitor since the last one,
// so the newest frame of a fragment arrived as the fragment was handed over.
// Our reads are much smaller than a fragment: the first read of a fragment
// waits for it and returns when it comes, the rest of it is read at once.
// A fragment is thus a run of reads of which only the first waited; counting
// back from its newest frame e, handed over at t, frame f arrived at
// t - (e - f) / rate. But a sink takes a whole cycle's frames at once, at
// the start of the cycle they are played in, which that count puts a cycle
// early: the cycle is added back, so f counts as played at its place in the
// cycle it came with. Counting back only within one fragment keeps this
// right when the sink skips or renders a stretch again (PulseAudio rewinds
// its sink when a stream falls short or starts, and the monitor then gets
// the new mix after what it already had). What is left is how late the
// server hands over a fragment, which counts in the sound's delay.
std::optional<std::int64_t> Recorder::playedNs(std::int64_t frame, std::int64_t cycleNs) const {
    auto last = std::upper_bound(reads_.begin(), reads_.end(), frame,
                                 [](std::int64_t f, const Read& r) { return f < r.endFrame; });
    auto first = last;
    while (first != reads_.begin() && !first->waited) --first;
    while (last + 1 != reads_.end() && !(last + 1)->waited) ++last;
    if (last + 1 == reads_.end()) return std::nullopt;  // the fragment may not be read to its end
    return first->at - framesToNs(last->endFrame - 1 - frame) + cycleNs;
}

std::vector<std::int64_t> Recorder::onsets(double cycleMs) const {
    std::lock_guard guard(lock_);
    std::vector<std::int64_t> times;
    for (const std::int64_t frame : onsetFrames_)
        if (const auto at = playedNs(frame, static_cast<std::int64_t>(cycleMs * 1e6))) times.push_back(*at);
    return times;
}

std::int64_t Recorder::heardUpTo() const {
    std::lock_guard guard(lock_);
    return reads_.empty() ? 0 : reads_.back().at;
}

std::optional<std::string> Recorder::failure() const {
    std::lock_guard guard(lock_);
    return failure_;
}
