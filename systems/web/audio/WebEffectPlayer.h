#pragma once
// The two sound effects in the browser. The page has no files beside the
// program to read, so koe.WAV and don.WAV travel inside it (as small MP3s
// made from them at build time) and are decoded once, when the page loads.
// An effect is chosen by the file name at the end of the path it is asked
// for; any other name, or an effect that did not decode, stays silent. One
// effect sounds at a time: a new one cuts the one still sounding.

#include <string>

#include "sound/EffectPlayer.h"

namespace sound {

class WebEffectPlayer final : public EffectPlayer {
public:
    WebEffectPlayer();
    void play(const std::string& path) override;
};

}  // namespace sound
