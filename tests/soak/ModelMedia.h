#pragma once
// A model of the tune's media layer for long runs: it understands the six
// command texts the game sends, keeps the one device "bgm" open or closed,
// lets the tune run out after a while on the game's clock, and fails
// commands now and then the way a real device may. Any command that makes
// no sense in the model's state (a second open, a status query with nothing
// open, an unknown text) is written down as a fault.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sound/MediaLayer.h"

namespace soak {

class ModelMedia final : public sound::MediaLayer {
public:
    // clock: the game's millisecond counter; seed: for the tune lengths and
    // failures; failOneIn: each failable command fails once in that many
    // (0: never).
    ModelMedia(std::function<std::int64_t()> clock, std::uint64_t seed, int failOneIn);

    std::uint32_t sendString(std::string_view command, char* reply, std::uint32_t replyLength) override;
    bool execute(std::string_view command) override;

    bool open() const { return open_; }
    bool sounding() const;
    const std::vector<std::string>& faults() const { return faults_; }
    // Called with every command before it is answered; `executed` tells the
    // self-reporting entry point from the one with a result code.
    std::function<void(std::string_view command, bool executed)> onCommand;

    struct Counts {
        int opens = 0, closes = 0, statusQueries = 0, restarts = 0, failures = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    bool fails();
    void startPlaying();
    bool needsOpen(std::string_view command);

    std::function<std::int64_t()> clock_;
    std::mt19937_64 random_;
    int failOneIn_;
    bool open_ = false;
    bool playing_ = false;
    std::int64_t endsAt_ = 0;
    Counts counts_;
    std::vector<std::string> faults_;
};

}  // namespace soak
