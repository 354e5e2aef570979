#pragma once
// Which General MIDI soundfont the tune is played with.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace sound {

// Looked for in this order. TimGM6mb comes first: it is the one our set-up
// installs, it loads in tens of milliseconds (FluidR3 takes hundreds, which
// would delay the start of every match), and the music volume is set for it.
inline constexpr std::string_view kSoundFontCandidates[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
};

struct SoundFontChoice {
    enum class Source {
        User,  // the user's forced SDL_SOUNDFONTS, left for the mixer to read
        Ours,  // `path`, to be handed to the mixer
        None,  // nothing to play MIDI with
    };
    Source source;
    std::string path;
};

// The user's SDL_SOUNDFONTS wins only when SDL_FORCE_SOUNDFONTS is on, as
// in SDL_mixer itself; otherwise the first readable candidate.
SoundFontChoice chooseSoundFont(std::string_view userSoundFonts, bool forceUserSoundFonts,
                                std::span<const std::string_view> candidates,
                                const std::function<bool(const std::string&)>& readable);

}  // namespace sound
