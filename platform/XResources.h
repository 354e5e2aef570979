#pragma once
// Settings the desktop publishes in the X server's resource database (what
// xrdb loads), read once through a short connection of our own.

#include <optional>
#include <string>

namespace platform {

// The value of a resource such as "Xft.dpi" (class "Xft.Dpi") on the X
// display named by DISPLAY; nothing when there is no such display, no
// database or no such resource.
std::optional<std::string> xResource(const char* name, const char* className);

}  // namespace platform
