#pragma once

#include <string>

namespace platform {

// The directory of the running executable, without a trailing separator;
// empty if it cannot be found. On Windows it is in the system code page.
std::string executableDir();

}  // namespace platform
