// Which audio driver the game tries where, and that the player's own
// settings always win.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "systems/sdl/AudioRoute.h"

namespace {

using sound::AudioRoute;

// Expected where a PipeWire socket is found and nothing overrides it; routes compare field by
// field, so the order and every field matter.
const AudioRoute kPipeWire{"pipewire", 128, "128/48000"};
// As above but with an empty third field, expected once the player has set PIPEWIRE_LATENCY.
const AudioRoute kPipeWireTheirLatency{"pipewire", 128, ""};
// An empty driver name with 256; it comes last in most expected lists and alone where PipeWire is
// not picked.
const AudioRoute kSdlsPick{"", 256, ""};

// One environment and set of existing paths, with the routes chooseAudioRoutes must return for
// them, in order.
struct Case {
    const char* what;
    // The transparent comparator lets find take the string_view the env lambda receives without
    // building a string.
    std::map<std::string, std::string, std::less<>> env;
    std::set<std::string> files;
    std::vector<AudioRoute> routes;
};

TEST(AudioRoute, PipeWiresOwnDriverWherePipeWireRunsAndThePlayersSettingsWin) {
    const std::string run = "/run/user/1000";
    // Paths are built from one runtime folder so the socket each case lists lines up with its
    // XDG_RUNTIME_DIR.
    const Case cases[] = {
        {"PipeWire runs", {{"XDG_RUNTIME_DIR", run}}, {run + "/pipewire-0"}, {kPipeWire, kSdlsPick}},
        {"no PipeWire socket (PulseAudio, or none)", {{"XDG_RUNTIME_DIR", run}}, {run + "/pulse/native"}, {kSdlsPick}},
        {"no runtime folder", {}, {run + "/pipewire-0"}, {kSdlsPick}},
        {"PipeWire's own runtime folder", {{"XDG_RUNTIME_DIR", run}, {"PIPEWIRE_RUNTIME_DIR", "/pw"}},
         {"/pw/pipewire-0"}, {kPipeWire, kSdlsPick}},
        {"another PipeWire by name", {{"XDG_RUNTIME_DIR", run}, {"PIPEWIRE_REMOTE", "other"}}, {run + "/other"},
         {kPipeWire, kSdlsPick}},
        {"another PipeWire by path", {{"PIPEWIRE_REMOTE", "/tmp/pw"}}, {"/tmp/pw"}, {kPipeWire, kSdlsPick}},
        {"the player's latency for PipeWire", {{"XDG_RUNTIME_DIR", run}, {"PIPEWIRE_LATENCY", "512/48000"}},
         {run + "/pipewire-0"}, {kPipeWireTheirLatency, kSdlsPick}},
        {"the player's driver", {{"XDG_RUNTIME_DIR", run}, {"SDL_AUDIODRIVER", "alsa"}}, {run + "/pipewire-0"},
         {kSdlsPick}},
        {"the player's driver is PipeWire's", {{"SDL_AUDIODRIVER", "pipewire"}}, {}, {{"", 128, "128/48000"}}},
        {"an empty driver setting is no setting", {{"XDG_RUNTIME_DIR", run}, {"SDL_AUDIODRIVER", ""}},
         {run + "/pipewire-0"}, {kPipeWire, kSdlsPick}},
        {"the player tunes the PulseAudio path", {{"XDG_RUNTIME_DIR", run}, {"PULSE_PROP", "pulse.min.quantum=64/48000"}},
         {run + "/pipewire-0"}, {kSdlsPick}},
        {"the player's PulseAudio latency", {{"XDG_RUNTIME_DIR", run}, {"PULSE_LATENCY_MSEC", "10"}},
         {run + "/pipewire-0"}, {kSdlsPick}},
        {"a PulseAudio server named is no reason to leave PipeWire",
         {{"XDG_RUNTIME_DIR", run}, {"PULSE_SERVER", "unix:" + run + "/pulse/native"}}, {run + "/pipewire-0"},
         {kPipeWire, kSdlsPick}},
    };
    for (const Case& c : cases) {
        // Both lambdas answer only from the case, so each case sees just the variables and files
        // it lists.
        const auto env = [&](std::string_view name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            return found == c.env.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        const auto exists = [&](const std::string& path) { return c.files.contains(path); };
        // The message names the failing case, since one test runs them all.
        EXPECT_EQ(sound::chooseAudioRoutes(env, exists), c.routes) << c.what;
    }
}

}  // namespace
