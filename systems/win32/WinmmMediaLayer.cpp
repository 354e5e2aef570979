/*
 * Sends text commands to winmm's media control interface: sendString hands one over and returns
 * its error code, while execute turns a nonzero code into a readable reason and tells the player
 * about it.
 */
#include "systems/win32/WinmmMediaLayer.h"

#include <windows.h>
#include <mmsystem.h>

namespace sound {

WinmmMediaLayer::WinmmMediaLayer(WinNotices& notices) : notices_(notices) {
    // The sequencer still opens and "plays" a tune then, in silence.
    if (midiOutGetNumDevs() == 0) notices_.tell("there is no MIDI output device, so the game runs without music");
}

std::uint32_t WinmmMediaLayer::sendString(std::string_view command, char* reply, std::uint32_t replyLength) {
    // Cleared first so the caller never reads an old reply.
    if (reply && replyLength > 0) reply[0] = '\0';
    const std::string text(command);
    return mciSendStringA(text.c_str(), reply, replyLength, nullptr);
}

bool WinmmMediaLayer::execute(std::string_view command) {
    const std::uint32_t code = sendString(command, nullptr, 0);
    if (code == 0) return true;
    char reason[MAXERRORLENGTH] = {};
    if (!mciGetErrorStringA(code, reason, sizeof reason)) wsprintfA(reason, "MCI error %u", code);
    const std::string line = "media command \"" + std::string(command) + "\" failed: " + reason;
    // A command failing again with the same reason returns false without a second notice or box.
    if (failuresShown_.emplace(line).second) {
        notices_.tell(line);
        notices_.showBox(reason);
    }
    return false;
}

}  // namespace sound
