/*
 * On Linux only '/' separates, so any slash marks a directory part.
 */
#include "platform/PathSyntax.h"

namespace platform {

const char kDirSeparator = '/';

bool hasDirectory(std::string_view name) { return name.find('/') != std::string_view::npos; }

}  // namespace platform
