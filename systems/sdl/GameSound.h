#pragma once
// The game's sound, set up once at start: the real device with the tune and
// the effects, or silence (after one line on stderr) when there is no audio
// device. Missing soundfonts leave the effects and cost only the music.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "sound/EffectPlayer.h"
#include "sound/MediaLayer.h"
#include "sound/SoundFontChoice.h"
#include "sound/UserNotice.h"

namespace sound {

class MixerDevice;

class GameSound {
public:
    // exeDir: the directory of the running executable. soundFonts: where
    // to look for a General MIDI soundfont, in order of preference.
    explicit GameSound(std::string exeDir,
                       std::span<const std::string_view> soundFonts = kSoundFontCandidates);
    ~GameSound();

    MediaLayer& media() { return *media_; }
    EffectPlayer& effects() { return *effects_; }
    bool hasDevice() const { return device_ != nullptr; }
    // From the event pump: takes in an open of the device (and starts an
    // effect that waited for it), replaces a device that went away, and
    // lets it rest once nothing has sounded for a while, only ever on an
    // idle screen (the title, a network match's waiting screen): a match
    // holds it from its confirm shout to its banner.
    void upkeep(bool onIdleScreen);
    // The device itself, when there is one.
    MixerDevice* device() { return device_.get(); }

private:
    void chooseSoundFont(std::span<const std::string_view> candidates);

    OnceNotice musicTrouble_;
    bool inMatch_ = false;
    std::unique_ptr<MixerDevice> device_;  // outlives the two below
    std::unique_ptr<MediaLayer> media_;
    std::unique_ptr<EffectPlayer> effects_;
};

}  // namespace sound
