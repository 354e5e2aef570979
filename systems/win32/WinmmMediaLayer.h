#pragma once
// The tune's media layer on Windows: the Media Control Interface of winmm.
// Command texts go to mciSendStringA as they are, with one exception: a
// tune named without a directory that is not in the working folder but lies
// beside the program is opened from there, so a shortcut started elsewhere
// still has music.
//
// Commands the game runs for their effect alone (execute) go through
// mciSendStringA too, not mciExecute: mciExecute shows a modal box for every
// failure, and a rewind that fails on each pass of a duel would bury the
// player in boxes. Each distinct failure is written once to stderr instead.

#include <cstdint>
#include <string>
#include <string_view>

#include "sound/MediaLayer.h"
#include "sound/UserNotice.h"

namespace sound {

class WinmmMediaLayer final : public MediaLayer {
public:
    // exeDir: the program's folder, in the system code page. Says once
    // when the system has no MIDI output device.
    explicit WinmmMediaLayer(std::string exeDir);

    // Returns winmm's own MCI error code (0 on success).
    std::uint32_t sendString(std::string_view command, char* reply, std::uint32_t replyLength) override;
    bool execute(std::string_view command) override;

    // The text actually sent for `command` (the tune's name resolved).
    std::string commandToSend(std::string_view command) const;

private:
    std::string exeDir_;
    DistinctNotices failures_;
};

}  // namespace sound
