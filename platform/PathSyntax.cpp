/*
 * Joins a directory and a name with the separator that each system's own file defines.
 */
#include "platform/PathSyntax.h"

namespace platform {

std::string joinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    path += kDirSeparator;
    path += name;
    return path;
}

}  // namespace platform
