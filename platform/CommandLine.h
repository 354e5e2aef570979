#pragma once
// The game's command line, read the same way on every desktop system:
// --fullscreen, and --duel LINK. Any other argument is left alone. The
// arguments come in as UTF-8 text, the program's own name left out.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/RoomLink.h"

namespace platform {

// What --duel without its link is told.
inline constexpr std::string_view commandLineUsage = "usage: petaricons [--fullscreen] [--duel LINK]";

struct CommandLine {
    bool fullscreen = false;
    std::optional<net::RoomLink> duel;  // the last --duel's link
    // Why the command line cannot be used (the usage, or why a link is not
    // one), or empty when it can.
    std::string refusal;

    // The one line that says so on standard error: the usage as it is, any
    // other reason after the program's name.
    std::string refusalLine() const;
};

// The first bad --duel stops the reading.
CommandLine readCommandLine(std::span<const std::string> arguments);

}  // namespace platform
