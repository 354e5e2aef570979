#pragma once
// Gamepads through SDL's game controller API. SDL is told not to read the
// pads inside every event pump (a level-3 duel window pumps about a million
// times a second, and each read costs a good part of a pass); the game reads
// them here instead, at most once a millisecond, and hands their buttons to
// PlayerKeys. Plugging a pad in or out arrives as an event in the queue.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/PlayerKeys.h"

namespace platform {

class SdlPads {
public:
    // Opens SDL's controller support; with none (no joystick device at all,
    // say) the game simply has no pads.
    SdlPads();
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // Reads the pads and hands their buttons to keys, unless that was done
    // less than a millisecond before now.
    void poll(std::chrono::steady_clock::time_point now, WindowEvents& game, PlayerKeys& keys);

    // Opens a pad plugged in, or closes one pulled out (releasing what it
    // held). False for any other event.
    bool handle(const SDL_Event& event, WindowEvents& game, PlayerKeys& keys);

    // How many times the pads have been read so far.
    std::uint64_t reads() const { return reads_; }

private:
    struct Open {
        SDL_JoystickID id;
        SDL_GameController* pad;
    };

    bool ready_ = false;
    std::chrono::steady_clock::time_point next_{};
    std::uint64_t reads_ = 0;
    std::vector<Open> open_;
};

}  // namespace platform
