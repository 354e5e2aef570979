#pragma once
// A string-command media layer for the tune, driven by texts such as
// "open data1.mid alias bgm", "play bgm notify" or "status bgm mode".

#include <cstdint>
#include <string_view>

namespace sound {

class MediaLayer {
public:
    virtual ~MediaLayer() = default;

    // Runs a command; returns 0 on success and an error code otherwise. When
    // reply is given, the command's answer is written to it as text of at
    // most replyLength - 1 characters and a terminating NUL.
    virtual std::uint32_t sendString(std::string_view command, char* reply,
                                     std::uint32_t replyLength) = 0;

    // Runs a command and reports its own failure to the user; returns
    // whether it succeeded.
    virtual bool execute(std::string_view command) = 0;
};

}  // namespace sound
