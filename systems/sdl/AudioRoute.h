#pragma once
// Which of SDL's audio drivers the game tries, in order, and what it asks of
// them. Where PipeWire runs, its own driver with 128-frame buffers at 48 kHz
// hears a strike within about 8 ms, where its PulseAudio stand-in (SDL's
// usual pick there) takes about 30. Whatever the player set for SDL or the
// sound servers wins over this choice. Pure: the environment and the file
// system come in as functions.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

struct AudioRoute {
    std::string driver;           // SDL's driver name; empty: SDL's own pick (or the player's SDL_AUDIODRIVER)
    int bufferFrames = 256;       // asked first; a device that refuses is asked for more
    std::string pipewireLatency;  // given to PipeWire as PIPEWIRE_LATENCY for this route, unless empty
    bool operator==(const AudioRoute&) const = default;
};

using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;
using PathExists = std::function<bool(const std::string& path)>;

// The routes to try, best first; the last is always SDL's own pick.
std::vector<AudioRoute> chooseAudioRoutes(const EnvLookup& env, const PathExists& exists);

// The routes for this process's environment and file system.
std::vector<AudioRoute> audioRoutesHere();

}  // namespace sound
