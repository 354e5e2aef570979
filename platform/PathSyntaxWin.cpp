#include "platform/PathSyntax.h"

namespace platform {

const char kDirSeparator = '\\';

// Windows takes either slash, and "C:name" is relative to a drive.
bool hasDirectory(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

}  // namespace platform
