#pragma once
// The tune's media layer on Windows: the Media Control Interface of winmm.
// Command texts go to mciSendStringA exactly as the game writes them, so a
// tune named without a directory is found where winmm looks for it: the
// working folder, and further places by winmm's own rules (the program's
// folder among them).
//
// Commands the game runs for their effect alone (execute) go through
// mciSendStringA too, not mciExecute: mciExecute shows a modal box for every
// failure, and a rewind that fails on each pass of a duel would bury the
// player in boxes. Each distinct failure is shown once, in the same kind of
// box with winmm's own error text, and told as a notice.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "sound/MediaLayer.h"
#include "systems/win32/WinNotices.h"

namespace sound {

class WinmmMediaLayer final : public MediaLayer {
public:
    // Tells `notices` once when the system has no MIDI output device (no
    // box: the game simply runs without music then).
    explicit WinmmMediaLayer(WinNotices& notices);

    // Returns winmm's own MCI error code (0 on success).
    std::uint32_t sendString(std::string_view command, char* reply, std::uint32_t replyLength) override;
    bool execute(std::string_view command) override;

private:
    WinNotices& notices_;
    std::set<std::string, std::less<>> failuresShown_;
};

}  // namespace sound
