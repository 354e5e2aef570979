/*
 * Picks the soundfont source: the user's setting when forced and non-empty, otherwise the first
 * candidate the callback finds readable, otherwise none.
 */
#include "sound/SoundFontChoice.h"

namespace sound {

SoundFontChoice chooseSoundFont(std::string_view userSoundFonts, bool forceUserSoundFonts,
                                std::span<const std::string_view> candidates,
                                const std::function<bool(const std::string&)>& readable) {
    using Source = SoundFontChoice::Source;
    // A forced but empty user setting falls through to the candidates.
    if (forceUserSoundFonts && !userSoundFonts.empty()) return {Source::User, {}};
    for (std::string_view candidate : candidates) {
        std::string path(candidate);
        if (readable(path)) return {Source::Ours, std::move(path)};
    }
    return {Source::None, {}};
}

}  // namespace sound
