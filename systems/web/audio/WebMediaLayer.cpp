#include "systems/web/audio/WebMediaLayer.h"

#include "platform/PathSyntax.h"
#include "systems/web/audio/WebAudioCalls.h"

namespace sound {

WebMediaLayer::WebMediaLayer(const std::string& exeDir) {
    const std::string url = exeDir.empty() ? kRecording : platform::joinPath(exeDir, kRecording);
    petari_audio_tune_load(url.c_str(), &ended_);
}

WebMediaLayer::~WebMediaLayer() {
    closeIfOpen();
}

MediaError WebMediaLayer::openTune(std::string_view file) {
    // Only the game's own tune was recorded, and only a recording that has
    // not already failed to arrive can be played.
    if (!equalsIgnoringCase(file, kTuneFile) || petari_audio_tune_missing()) return CannotOpenFile;
    petari_audio_tune_rewind();
    position_ = Position::Start;
    paused_ = false;
    return MediaOk;
}

bool WebMediaLayer::sounding() {
    if (position_ == Position::Within && ended_) position_ = Position::End;
    return position_ == Position::Within && !paused_;
}

MediaError WebMediaLayer::play() {
    if (sounding() || position_ == Position::End) return MediaOk;  // at the end: nothing until a seek
    petari_audio_tune_play();
    position_ = Position::Within;
    paused_ = false;
    return MediaOk;
}

MediaError WebMediaLayer::seekToStart() {
    petari_audio_tune_rewind();
    position_ = Position::Start;
    paused_ = false;
    return MediaOk;
}

MediaError WebMediaLayer::stop() {
    if (!sounding()) return MediaOk;
    petari_audio_tune_pause();
    paused_ = true;
    return MediaOk;
}

MediaError WebMediaLayer::closeTune() {
    petari_audio_tune_rewind();
    position_ = Position::Start;
    paused_ = false;
    return MediaOk;
}

}  // namespace sound
