#include "sound/ReadableFile.h"

#include <filesystem>
#include <fstream>

namespace sound {

bool isReadableFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    return std::ifstream(path, std::ios::binary).is_open();
}

}  // namespace sound
