#pragma once
// How the system writes paths: the separator between a directory and a name.

#include <string>
#include <string_view>

namespace platform {

// '/' on Linux, '\' on Windows.
extern const char kDirSeparator;

// Whether `name` holds a directory part (or, on Windows, a drive) rather
// than being a bare file name.
bool hasDirectory(std::string_view name);

// `dir`, the separator, then `name`. The directory is taken as it is: no
// separator is tested for or removed.
std::string joinPath(std::string_view dir, std::string_view name);

}  // namespace platform
