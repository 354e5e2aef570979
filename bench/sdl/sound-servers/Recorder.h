#pragma once
// Listens to a sink's monitor through libpulse's simple API (which both
// PulseAudio and pipewire-pulse serve) and notes when each sound begins:
// the first sample whose magnitude reaches the threshold after a stretch of
// silence. Times are CLOCK_MONOTONIC nanoseconds, the clock the probe notes
// its play calls on.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct pa_simple;

class Recorder {
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    // -40 dBFS: well under the effects' attack, well over a null sink's zeros.
    static constexpr int kThreshold = 328;
    // This much silence before a sound counts as a new onset.
    static constexpr int kQuietFrames = kRate / 50;  // 20 ms

    // Connects to the default server's source named `monitor`, asking for
    // fragments of fragmentFrames; throws std::runtime_error with libpulse's
    // reason when it cannot.
    Recorder(const std::string& monitor, int fragmentFrames);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The onsets heard so far, as the times they would be played at, in
    // monotonic nanoseconds, given the server's cycle (see playedNs).
    std::vector<std::int64_t> onsets(double cycleMs) const;
    // Monotonic time up to which everything has been heard.
    std::int64_t heardUpTo() const;
    // Set when reading failed; the thread has then stopped.
    std::optional<std::string> failure() const;

private:
    struct Read {
        std::int64_t endFrame;  // frames read in all, this read's included
        std::int64_t at;        // when it returned
        bool waited;            // for a fragment to come
    };
    void run(std::stop_token stop);
    std::optional<std::int64_t> playedNs(std::int64_t frame, std::int64_t cycleNs) const;  // under the lock

    pa_simple* stream_ = nullptr;
    mutable std::mutex lock_;
    std::vector<Read> reads_;
    std::vector<std::int64_t> onsetFrames_;
    std::int64_t framesRead_ = 0;
    std::optional<std::string> failure_;
    std::jthread thread_;
};
