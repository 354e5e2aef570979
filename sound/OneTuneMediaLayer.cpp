/*
 * Implements the shared part of a one-tune media layer: sendString clears the reply, parses the
 * text and hands it to run, which carries out open on its own and every other verb only for an
 * open tune whose alias matches, ignoring case. The open flag and alias are set only after
 * openTune succeeds, and close clears them whatever closeTune returns.
 */
#include "sound/OneTuneMediaLayer.h"

#include <cstring>
#include <optional>

namespace sound {

namespace {

// MCI-style mode words: "playing" while the tune sounds, "stopped" otherwise.
constexpr char kPlaying[] = "playing";
constexpr char kStopped[] = "stopped";

}  // namespace

std::uint32_t OneTuneMediaLayer::sendString(std::string_view command, char* reply, std::uint32_t replyLength) {
    // Cleared first, so a caller never reads text left from an earlier call, even when the command
    // fails.
    if (reply && replyLength > 0) reply[0] = '\0';
    const std::optional<MediaCommand> parsed = parseMediaCommand(command);
    if (!parsed) return UnknownCommand;
    return run(*parsed, reply, replyLength);
}

bool OneTuneMediaLayer::execute(std::string_view command) {
    const std::uint32_t code = sendString(command, nullptr, 0);
    if (code == MediaOk) return true;
    failures_.tell("media command \"" + std::string(command) + "\" failed: " + mediaErrorText(code));
    return false;
}

void OneTuneMediaLayer::closeIfOpen() {
    if (open_) close();
}

MediaError OneTuneMediaLayer::run(const MediaCommand& command, char* reply, std::uint32_t replyLength) {
    if (command.verb == MediaVerb::Open) return open(command.file, command.alias);
    // Commands for any other alias, or with nothing open, never reach the system's steps.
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

MediaError OneTuneMediaLayer::open(std::string_view file, std::string_view alias) {
    if (open_) return equalsIgnoringCase(alias, alias_) ? AliasTaken : DeviceBusy;
    const MediaError opened = openTune(file);
    if (opened != MediaOk) return opened;
    open_ = true;
    alias_ = alias;
    return MediaOk;
}

MediaError OneTuneMediaLayer::close() {
    const MediaError closed = closeTune();
    // Cleared even when closeTune fails, so a later open is not refused as DeviceBusy.
    open_ = false;
    alias_.clear();
    return closed;
}

MediaError OneTuneMediaLayer::status(char* reply, std::uint32_t replyLength) {
    const char* mode = sounding() ? kPlaying : kStopped;
    const std::size_t size = std::strlen(mode) + 1;
    // "playing" needs 8 bytes with its NUL: a length of 7 gives ReplyTooSmall and leaves the reply
    // empty.
    if (!reply || replyLength < size) return ReplyTooSmall;
    std::memcpy(reply, mode, size);
    return MediaOk;
}

}  // namespace sound
