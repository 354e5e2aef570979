#pragma once

#include <string>

namespace platform {

// The directory of the running executable, without a trailing separator
// (read from /proc/self/exe); empty if it cannot be found.
std::string executableDir();

}  // namespace platform
