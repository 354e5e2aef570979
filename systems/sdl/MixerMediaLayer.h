#pragma once
// The tune's media layer over SDL2_mixer: understands the command texts of
// MediaCommand.h and keeps at most one tune open, as SDL_mixer has one
// music stream. The tune counts as ended once the device has mixed as much
// of it as the MIDI file lasts, so it can start again at once rather than
// after the synthesiser's silent tail. A tune file is read whole, up to
// kMaxTuneBytes, and handed over only when its length can be read. An
// open tune keeps the device awake; should the device be lost, the tune
// plays again from its start once a working one is open.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sound/OneTuneMediaLayer.h"
#include "sound/UserNotice.h"
#include "systems/sdl/MemoryReader.h"

typedef struct _Mix_Music Mix_Music;

namespace sound {

class MixerDevice;

class MixerMediaLayer final : public OneTuneMediaLayer {
public:
    // exeDir: where a bare tune name is looked for after the working
    // directory. musicTrouble: said once when a found tune cannot be loaded
    // (a damaged file, or no usable soundfont); shared with whoever already
    // warned about the soundfont, so the user hears of it only once.
    MixerMediaLayer(MixerDevice& device, std::string exeDir, OnceNotice& musicTrouble);
    ~MixerMediaLayer() override;
    MixerMediaLayer(const MixerMediaLayer&) = delete;
    MixerMediaLayer& operator=(const MixerMediaLayer&) = delete;

private:
    // Where the open tune stands, as far as the commands can tell.
    enum class Position { Start, Within, End };

    MediaError openTune(std::string_view file) override;
    MediaError play() override;
    MediaError seekToStart() override;
    MediaError stop() override;
    MediaError closeTune() override;
    bool sounding() override;
    bool playedToItsEnd() const;
    void deviceLost();
    void mixerAtHand();

    struct FreeMusic {
        void operator()(Mix_Music* music) const;
    };

    MixerDevice& device_;
    std::string exeDir_;
    OnceNotice& musicTrouble_;
    // The open tune: its file's bytes and the reader over them outlive it.
    std::vector<std::uint8_t> tuneBytes_;
    MemoryReader tuneReader_;
    std::unique_ptr<Mix_Music, FreeMusic> music_;
    Position position_ = Position::Start;
    bool paused_ = false;                        // stopped part-way
    bool startAgain_ = false;                    // from its start, once the lost device is back
    std::uint64_t lengthFrames_ = 0;
    std::uint64_t startFrame_ = 0;               // the audio clock when the tune began, less any pause
    std::uint64_t pausedAtFrame_ = 0;
};

}  // namespace sound
