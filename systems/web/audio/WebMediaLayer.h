#pragma once
// The tune's media layer in the browser: the command texts of
// MediaCommand.h performed on a recording of the tune made at build time
// (tools/render-tune), since a browser has no MIDI synthesiser. The one
// tune it knows is "data1.mid", recorded as "data1.mp3" beside the page.
// Its errors are the desktop's: an unknown alias is NotOpen, a second open
// AliasTaken (same alias) or DeviceBusy, a tune without a recording that
// plays CannotOpenFile. The status query, asked on every pass of a duel
// window, reads one word of memory that the page sets when the tune ends.

#include <cstdint>
#include <string>

#include "sound/OneTuneMediaLayer.h"

namespace sound {

class WebMediaLayer final : public OneTuneMediaLayer {
public:
    // The tune's recording lies in the program's folder.
    static constexpr const char* kTuneFile = "data1.mid";
    static constexpr const char* kRecording = "data1.mp3";

    // Starts fetching the recording from exeDir (the page's folder).
    explicit WebMediaLayer(const std::string& exeDir);
    ~WebMediaLayer() override;
    WebMediaLayer(const WebMediaLayer&) = delete;
    WebMediaLayer& operator=(const WebMediaLayer&) = delete;

private:
    enum class Position { Start, Within, End };

    MediaError openTune(std::string_view file) override;
    MediaError play() override;
    MediaError seekToStart() override;
    MediaError stop() override;
    MediaError closeTune() override;
    bool sounding() override;

    Position position_ = Position::Start;
    bool paused_ = false;
    std::int32_t ended_ = 0;  // written by the page
};

}  // namespace sound
