/*
 * Opens the mixer device, or falls back to silent media and effect players after one notice when
 * no device opens. With a device, it picks a soundfont when MIDI can be played and builds
 * mixer-backed players on that device. upkeep holds the device through a match and releases it on
 * idle screens. The destructor drops the players before the device.
 */
#include "systems/sdl/GameSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "sound/ReadableFile.h"
#include "sound/SilentSound.h"
#include "sound/SoundFontChoice.h"
#include "systems/sdl/MixerDevice.h"
#include "systems/sdl/MixerEffectPlayer.h"
#include "systems/sdl/MixerMediaLayer.h"

namespace sound {

GameSound::GameSound(std::string exeDir, std::span<const std::string_view> soundFonts) {
    try {
        device_ = MixerDevice::open();
    } catch (const NoAudioDevice& e) {
        tellUser(std::string("no audio device (") + e.what() + "); the game runs without sound");
        media_ = std::make_unique<SilentMediaLayer>();
        effects_ = std::make_unique<SilentEffectPlayer>();
        return;
    }
    if (device_->canPlayMidi()) {
        chooseSoundFont(soundFonts);
    } else {
        musicTrouble_.tell("SDL2_mixer has no MIDI synthesiser here; the game runs without music");
    }
    media_ = std::make_unique<MixerMediaLayer>(*device_, std::move(exeDir), musicTrouble_);
    effects_ = std::make_unique<MixerEffectPlayer>(*device_);
}

void GameSound::upkeep(bool onIdleScreen) {
    if (!device_) return;
    // Acts only on a change: leaving an idle screen holds the device once and coming back releases
    // it once, so holds and releases stay paired.
    if (onIdleScreen == inMatch_) {
        inMatch_ = !onIdleScreen;
        if (inMatch_) {
            device_->hold();
        } else {
            device_->release();
        }
    }
    device_->upkeep();
}

// The players are dropped before the device they play on, media first.
GameSound::~GameSound() {
    media_.reset();
    effects_.reset();
    device_.reset();
}

void GameSound::chooseSoundFont(std::span<const std::string_view> candidates) {
    const char* user = SDL_getenv("SDL_SOUNDFONTS");
    const bool forced = SDL_GetHintBoolean("SDL_FORCE_SOUNDFONTS", SDL_FALSE);
    // An unset SDL_SOUNDFONTS is passed on as an empty string.
    const SoundFontChoice choice = sound::chooseSoundFont(user ? user : "", forced, candidates, isReadableFile);
    switch (choice.source) {
        case SoundFontChoice::Source::User: break;  // SDL_mixer reads it itself
        case SoundFontChoice::Source::Ours: device_->useSoundFonts(choice.path); break;
        case SoundFontChoice::Source::None:
            musicTrouble_.tell(
                "no General MIDI soundfont found, so there may be no music; install one "
                "(sudo apt-get install timgm6mb-soundfont) or name one in SDL_SOUNDFONTS "
                "with SDL_FORCE_SOUNDFONTS=1");
            break;
    }
}

}  // namespace sound
