#include "systems/win32/WinmmMediaLayer.h"

#include <windows.h>
#include <mmsystem.h>

#include <optional>

#include "sound/MediaCommand.h"
#include "sound/TuneLocation.h"

namespace sound {

WinmmMediaLayer::WinmmMediaLayer(std::string exeDir) : exeDir_(std::move(exeDir)) {
    // The sequencer still opens and "plays" a tune then, in silence.
    if (midiOutGetNumDevs() == 0) tellUser("there is no MIDI output device, so the game runs without music");
}

std::string WinmmMediaLayer::commandToSend(std::string_view command) const {
    const std::optional<MediaCommand> parsed = parseMediaCommand(command);
    if (!parsed || parsed->verb != MediaVerb::Open) return std::string(command);
    const std::optional<std::string> path = locateTune(parsed->file, exeDir_);
    // Found in the working folder, or nowhere: winmm looks by its own rules.
    if (!path || *path == parsed->file) return std::string(command);
    return "open \"" + *path + "\" alias " + std::string(parsed->alias);
}

std::uint32_t WinmmMediaLayer::sendString(std::string_view command, char* reply, std::uint32_t replyLength) {
    if (reply && replyLength > 0) reply[0] = '\0';
    const std::string text = commandToSend(command);
    return mciSendStringA(text.c_str(), reply, replyLength, nullptr);
}

bool WinmmMediaLayer::execute(std::string_view command) {
    const std::uint32_t code = sendString(command, nullptr, 0);
    if (code == 0) return true;
    char reason[MAXERRORLENGTH] = {};
    if (!mciGetErrorStringA(code, reason, sizeof reason)) wsprintfA(reason, "MCI error %u", code);
    failures_.tell("media command \"" + std::string(command) + "\" failed: " + reason);
    return false;
}

}  // namespace sound
