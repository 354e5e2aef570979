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

#include "sound/MediaCommand.h"
#include "sound/MediaError.h"
#include "sound/MediaLayer.h"
#include "sound/UserNotice.h"

namespace sound {

class WebMediaLayer final : public MediaLayer {
public:
    // The tune's recording lies in the program's folder.
    static constexpr const char* kTuneFile = "data1.mid";
    static constexpr const char* kRecording = "data1.mp3";

    // Starts fetching the recording from exeDir (the page's folder).
    explicit WebMediaLayer(const std::string& exeDir);
    ~WebMediaLayer() override;
    WebMediaLayer(const WebMediaLayer&) = delete;
    WebMediaLayer& operator=(const WebMediaLayer&) = delete;

    std::uint32_t sendString(std::string_view command, char* reply, std::uint32_t replyLength) override;
    // A failure is told once on the console per distinct failure.
    bool execute(std::string_view command) override;

private:
    enum class Position { Start, Within, End };

    MediaError run(const MediaCommand& command, char* reply, std::uint32_t replyLength);
    MediaError open(std::string_view file, std::string_view alias);
    MediaError play();
    MediaError status(char* reply, std::uint32_t replyLength);
    MediaError seekToStart();
    MediaError stop();
    MediaError close();
    bool sounding();

    DistinctNotices failures_;
    bool open_ = false;
    std::string alias_;
    Position position_ = Position::Start;
    bool paused_ = false;
    std::int32_t ended_ = 0;  // written by the page
};

}  // namespace sound
