#include "systems/sdl/MixerMediaLayer.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

#include "sound/BoundedFile.h"
#include "sound/MidiLength.h"
#include "sound/TuneLocation.h"
#include "systems/sdl/MemoryReader.h"
#include "systems/sdl/MixerDevice.h"

namespace sound {

void MixerMediaLayer::FreeMusic::operator()(Mix_Music* music) const { Mix_FreeMusic(music); }

MixerMediaLayer::MixerMediaLayer(MixerDevice& device, std::string exeDir, OnceNotice& musicTrouble)
    : device_(device), exeDir_(std::move(exeDir)), musicTrouble_(musicTrouble) {
    device_.onLost([this] { deviceLost(); });
}

MixerMediaLayer::~MixerMediaLayer() {
    device_.onLost(nullptr);
    closeIfOpen();
}

// The device is closed and opened again (the tune holds it); the tune,
// should it be sounding or have played to its end, plays again from its
// start once it is back. Until then the tune counts as sounding, so the
// duel loop leaves it be.
void MixerMediaLayer::deviceLost() {
    if (!music_) return;
    if (position_ == Position::End || (position_ == Position::Within && !paused_)) startAgain_ = true;
}

// Waits for the device after a loss, so the mixer may be used.
void MixerMediaLayer::mixerAtHand() {
    if (!device_.isOpen()) device_.settle();
}

MediaError MixerMediaLayer::openTune(std::string_view file) {
    const std::optional<std::string> path = locateTune(file, exeDir_);
    if (!path) return CannotOpenFile;
    std::optional<std::vector<std::uint8_t>> bytes = readBoundedFile(*path, kMaxTuneBytes);
    if (!bytes) return CannotOpenFile;
    // Only a file our own reader can walk from end to end reaches the
    // synthesiser: it takes any bytes named .mid and only parses them later,
    // on the audio thread.
    const std::optional<double> seconds = midiLengthSeconds(*bytes);
    if (!seconds) {
        musicTrouble_.tell("the tune " + *path + " is not a standard MIDI file or is damaged; "
                           "the game goes on without music");
        return CannotLoadTune;
    }
    // The synthesiser is set up for the device's rate, so the tune waits for it.
    if (!device_.awaitAwake()) return CannotLoadTune;
    MemoryReader reader = readerOver(*bytes);
    Mix_Music* music = reader ? Mix_LoadMUS_RW(reader.get(), 0) : nullptr;
    if (!music) {
        // The file is a sound tune, so the synthesiser is what failed. The
        // device rests once the shout before it has died away.
        musicTrouble_.tell("the tune " + *path + " cannot be played (" + Mix_GetError() +
                           "); the game goes on without music");
        return CannotLoadTune;
    }
    // The mixer may read on while the tune is open. Moving the bytes keeps
    // them where the reader points.
    tuneBytes_ = std::move(*bytes);
    tuneReader_ = std::move(reader);
    music_.reset(music);
    device_.hold();
    position_ = Position::Start;
    // A damaged tempo map can claim ages, more frames than a count holds;
    // a tune past a day long simply never ends.
    constexpr double kLongestSeconds = 24 * 60 * 60;
    lengthFrames_ = static_cast<std::uint64_t>(std::min(*seconds, kLongestSeconds) * device_.rate());
    return MediaOk;
}

bool MixerMediaLayer::playedToItsEnd() const {
    if (!Mix_PlayingMusic()) return true;
    if (paused_) return false;
    return device_.framesMixed() - startFrame_ >= lengthFrames_;
}

bool MixerMediaLayer::sounding() {
    if (startAgain_) {
        if (!device_.isOpen()) return true;  // on its way back
        startAgain_ = false;
        paused_ = false;
        position_ = Position::Start;
        if (play() != MediaOk) position_ = Position::End;
        return position_ == Position::Within;
    }
    if (!device_.isOpen()) return false;  // lost, with the tune stopped: nothing to ask the mixer
    if (position_ == Position::Within && playedToItsEnd()) position_ = Position::End;
    return position_ == Position::Within && !paused_;
}

MediaError MixerMediaLayer::play() {
    mixerAtHand();
    if (sounding()) return MediaOk;
    switch (position_) {
        case Position::Start:
            if (Mix_PlayMusic(music_.get(), 1) != 0) return CannotLoadTune;
            // Read after the start: should a buffer be mixed in between, the
            // end is seen one buffer late rather than the tune cut short.
            startFrame_ = device_.framesMixed();
            position_ = Position::Within;
            break;
        case Position::Within:  // stopped part-way: carry on from there
            Mix_ResumeMusic();
            paused_ = false;
            startFrame_ += device_.framesMixed() - pausedAtFrame_;
            break;
        case Position::End:  // nothing left to play until a seek
            break;
    }
    return MediaOk;
}

MediaError MixerMediaLayer::seekToStart() {
    mixerAtHand();
    startAgain_ = false;
    Mix_HaltMusic();
    position_ = Position::Start;
    paused_ = false;
    return MediaOk;
}

MediaError MixerMediaLayer::stop() {
    mixerAtHand();
    if (!sounding()) return MediaOk;
    Mix_PauseMusic();
    paused_ = true;
    pausedAtFrame_ = device_.framesMixed();
    return MediaOk;
}

MediaError MixerMediaLayer::closeTune() {
    mixerAtHand();
    startAgain_ = false;
    paused_ = false;
    Mix_HaltMusic();
    music_.reset();
    tuneReader_.reset();
    tuneBytes_.clear();
    tuneBytes_.shrink_to_fit();
    position_ = Position::Start;
    device_.release();  // so it rests on the title screen, once nothing sounds
    return MediaOk;
}

}  // namespace sound
