#include "systems/sdl/AudioRoute.h"

#include <cstdlib>
#include <filesystem>

namespace sound {

namespace {

constexpr int kPulseFrames = 256;     // 5.3 ms at 48 kHz
constexpr int kPipeWireFrames = 128;  // 2.7 ms at 48 kHz: PipeWire's graph runs at the smallest quantum asked
constexpr char kPipeWireLatency[] = "128/48000";

bool isSet(const EnvLookup& env, std::string_view name) {
    const std::optional<std::string> value = env(name);
    return value && !value->empty();
}

// PipeWire's socket, where its clients look for it.
std::optional<std::string> pipewireSocket(const EnvLookup& env) {
    std::string name = isSet(env, "PIPEWIRE_REMOTE") ? *env("PIPEWIRE_REMOTE") : "pipewire-0";
    if (name.starts_with('/')) return name;
    for (const char* dir : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        if (isSet(env, dir)) return *env(dir) + "/" + name;
    }
    return std::nullopt;
}

AudioRoute pipewireRoute(const EnvLookup& env) {
    return {"pipewire", kPipeWireFrames, isSet(env, "PIPEWIRE_LATENCY") ? "" : kPipeWireLatency};
}

}  // namespace

std::vector<AudioRoute> chooseAudioRoutes(const EnvLookup& env, const PathExists& exists) {
    const AudioRoute sdlsPick{"", kPulseFrames, ""};
    if (isSet(env, "SDL_AUDIODRIVER")) {
        // The player's driver, as SDL reads it; small buffers if it is PipeWire's.
        if (*env("SDL_AUDIODRIVER") == "pipewire") {
            AudioRoute theirs = pipewireRoute(env);
            theirs.driver.clear();
            return {theirs};
        }
        return {sdlsPick};
    }
    // Settings for the PulseAudio path mean the player wants that path.
    if (isSet(env, "PULSE_PROP") || isSet(env, "PULSE_LATENCY_MSEC")) {
        return {sdlsPick};
    }
    const std::optional<std::string> socket = pipewireSocket(env);
    if (socket && exists(*socket)) return {pipewireRoute(env), sdlsPick};
    return {sdlsPick};
}

std::vector<AudioRoute> audioRoutesHere() {
    return chooseAudioRoutes(
        [](std::string_view name) -> std::optional<std::string> {
            const char* value = std::getenv(std::string(name).c_str());
            return value ? std::optional<std::string>(value) : std::nullopt;
        },
        [](const std::string& path) {
            std::error_code error;
            return std::filesystem::exists(path, error);
        });
}

}  // namespace sound
