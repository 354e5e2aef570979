#pragma once
// Plays a WAV sound effect in the background.

#include <string>

namespace sound {

class EffectPlayer {
public:
    virtual ~EffectPlayer() = default;
    // Starts the file and returns at once. One effect sounds at a time: a new
    // one cuts the one still sounding. A file that cannot be played gives
    // silence, never a default sound in its place.
    virtual void play(const std::string& path) = 0;
};

}  // namespace sound
