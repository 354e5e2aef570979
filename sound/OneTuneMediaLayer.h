#pragma once
// A media layer that holds at most one tune, as the game needs: it reads the
// command texts of MediaCommand.h, keeps the alias the tune was opened
// under, answers "status <alias> mode" and tells each distinct failure once.
// What a system does with the tune (a synthesiser, a recording) lies in the
// six steps below. Errors: a command for an alias not open is NotOpen; a
// second open is AliasTaken under the same alias, DeviceBusy under another.

#include <cstdint>
#include <string>
#include <string_view>

#include "sound/MediaCommand.h"
#include "sound/MediaError.h"
#include "sound/MediaLayer.h"
#include "sound/UserNotice.h"

namespace sound {

class OneTuneMediaLayer : public MediaLayer {
public:
    std::uint32_t sendString(std::string_view command, char* reply, std::uint32_t replyLength) final;
    // The duel loop repeats a failing command on every pass: each distinct
    // failure is told to the player once.
    bool execute(std::string_view command) final;

protected:
    bool tuneOpen() const { return open_; }

    // Each step runs only while the tune is open (openTune only while not).
    virtual MediaError openTune(std::string_view file) = 0;
    virtual MediaError play() = 0;
    virtual MediaError seekToStart() = 0;
    virtual MediaError stop() = 0;
    virtual MediaError closeTune() = 0;
    // Whether the tune is sounding now: "playing" to the status query.
    virtual bool sounding() = 0;

    // Closes an open tune; for the destructors of the systems' layers.
    void closeIfOpen();

private:
    MediaError run(const MediaCommand& command, char* reply, std::uint32_t replyLength);
    MediaError open(std::string_view file, std::string_view alias);
    MediaError close();
    MediaError status(char* reply, std::uint32_t replyLength);

    DistinctNotices failures_;
    bool open_ = false;
    std::string alias_;
};

}  // namespace sound
