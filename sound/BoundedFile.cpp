#include "sound/BoundedFile.h"

#include <filesystem>
#include <fstream>

namespace sound {

std::optional<std::vector<std::uint8_t>> readBoundedFile(const std::string& path, std::size_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Ask for one byte more than the size: a file that grows or shrinks
    // while we read it is being written, and is refused like a damaged one.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    bytes.pop_back();
    return bytes;
}

}  // namespace sound
