#pragma once
// Recording stand-ins for the sound layer.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sound/EffectPlayer.h"
#include "sound/MediaLayer.h"

namespace test {

// Records every command; answers as a media layer with the tune playing,
// unless a test says otherwise.
class RecordingMedia final : public sound::MediaLayer {
public:
    std::vector<std::string> commands;
    // Answer for a command sent with sendString: its code and reply text.
    std::function<std::uint32_t(const std::string& command, std::string& reply)> answer =
        [](const std::string& command, std::string& reply) -> std::uint32_t {
        if (command == "status bgm mode") reply = "playing";
        return 0;
    };
    bool executeSucceeds = true;
    // Called with every command, through either entry point, before it is answered.
    std::function<void(const std::string& command)> onCommand;

    std::uint32_t sendString(std::string_view command, char* reply, std::uint32_t replyLength) override {
        commands.emplace_back(command);
        if (onCommand) onCommand(commands.back());
        std::string text;
        const std::uint32_t code = answer(commands.back(), text);
        if (reply && replyLength > 0) {
            const std::size_t n = std::min<std::size_t>(text.size(), replyLength - 1);
            std::memcpy(reply, text.data(), n);
            reply[n] = '\0';
        }
        return code;
    }
    bool execute(std::string_view command) override {
        commands.emplace_back(command);
        if (onCommand) onCommand(commands.back());
        return executeSucceeds;
    }
};

class RecordingEffects final : public sound::EffectPlayer {
public:
    std::vector<std::string> played;
    void play(const std::string& path) override { played.push_back(path); }
};

}  // namespace test
