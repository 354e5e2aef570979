#include "systems/web/audio/WebMediaLayer.h"

#include <cstring>

#include "platform/PathSyntax.h"
#include "systems/web/audio/WebAudioCalls.h"

namespace sound {

namespace {

// MCI-style mode words, as on the desktop.
constexpr char kPlaying[] = "playing";
constexpr char kStopped[] = "stopped";

}  // namespace

WebMediaLayer::WebMediaLayer(const std::string& exeDir) {
    const std::string url = exeDir.empty() ? kRecording : platform::joinPath(exeDir, kRecording);
    petari_audio_tune_load(url.c_str(), &ended_);
}

WebMediaLayer::~WebMediaLayer() {
    if (open_) close();
}

std::uint32_t WebMediaLayer::sendString(std::string_view command, char* reply, std::uint32_t replyLength) {
    if (reply && replyLength > 0) reply[0] = '\0';
    const std::optional<MediaCommand> parsed = parseMediaCommand(command);
    if (!parsed) return UnknownCommand;
    return run(*parsed, reply, replyLength);
}

bool WebMediaLayer::execute(std::string_view command) {
    const std::uint32_t code = sendString(command, nullptr, 0);
    if (code == MediaOk) return true;
    failures_.tell("media command \"" + std::string(command) + "\" failed: " + mediaErrorText(code));
    return false;
}

MediaError WebMediaLayer::run(const MediaCommand& command, char* reply, std::uint32_t replyLength) {
    if (command.verb == MediaVerb::Open) return open(command.file, command.alias);
    if (!open_ || !equalsIgnoringCase(command.alias, alias_)) return NotOpen;
    switch (command.verb) {
        case MediaVerb::Play: return play();
        case MediaVerb::Status: return status(reply, replyLength);
        case MediaVerb::Seek: return seekToStart();
        case MediaVerb::Stop: return stop();
        case MediaVerb::Close: return close();
        case MediaVerb::Open: break;
    }
    return UnknownCommand;
}

MediaError WebMediaLayer::open(std::string_view file, std::string_view alias) {
    if (open_) return equalsIgnoringCase(alias, alias_) ? AliasTaken : DeviceBusy;
    // Only the game's own tune was recorded, and only a recording that has
    // not already failed to arrive can be played.
    if (!equalsIgnoringCase(file, kTuneFile) || petari_audio_tune_missing()) return CannotOpenFile;
    petari_audio_tune_rewind();
    open_ = true;
    alias_ = alias;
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

MediaError WebMediaLayer::status(char* reply, std::uint32_t replyLength) {
    const char* mode = sounding() ? kPlaying : kStopped;
    const std::size_t size = std::strlen(mode) + 1;
    if (!reply || replyLength < size) return ReplyTooSmall;
    std::memcpy(reply, mode, size);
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

MediaError WebMediaLayer::close() {
    petari_audio_tune_rewind();
    open_ = false;
    alias_.clear();
    position_ = Position::Start;
    paused_ = false;
    return MediaOk;
}

}  // namespace sound
