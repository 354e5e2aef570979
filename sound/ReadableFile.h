#pragma once

#include <string>

namespace sound {

// Whether `path` names a regular file this process can open for reading.
bool isReadableFile(const std::string& path);

}  // namespace sound
