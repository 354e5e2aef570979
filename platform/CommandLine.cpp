/*
 * Reads the game's arguments into a CommandLine and formats its refusal for standard error.
 */
#include "platform/CommandLine.h"

namespace platform {

std::string CommandLine::refusalLine() const {
    if (refusal == commandLineUsage) return refusal;
    return "petaricons: " + refusal;
}

CommandLine readCommandLine(std::span<const std::string> arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--fullscreen") {
            line.fullscreen = true;
        } else if (arguments[i] == "--duel") {
            // A trailing --duel gives the usage; otherwise the next argument is always taken as
            // the link, even if it looks like an option, and a later --duel replaces an earlier
            // one.
            if (i + 1 >= arguments.size()) {
                line.refusal = commandLineUsage;
                return line;
            }
            net::LinkReading reading = net::readRoomLink(arguments[++i]);
            if (!reading.link) {
                line.refusal = std::move(reading.error);
                return line;
            }
            line.duel = std::move(reading.link);
        }
    }
    return line;
}

}  // namespace platform
