#pragma once
// The command texts the tune's media layer understands:
//   open <file> alias <name>      (the file may be in double quotes)
//   play <name> [notify]
//   status <name> mode
//   seek <name> to start
//   stop <name>
//   close <name>
// Words are case-insensitive. Parsing allocates nothing: the status query
// runs on every pass of a duel window.

#include <optional>
#include <string_view>

namespace sound {

enum class MediaVerb { Open, Play, Status, Seek, Stop, Close };

struct MediaCommand {
    MediaVerb verb;
    std::string_view alias;
    std::string_view file;  // open only
};

std::optional<MediaCommand> parseMediaCommand(std::string_view text);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace sound
