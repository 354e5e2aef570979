#include "sound/BoundedFile.h"

#include <filesystem>
#include <fstream>

namespace sound {

std::optional<std::vector<std::uint8_t>> readBoundedFile(const std::string& path, std::size_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in pieces until the end rather than trust the size on disk, which
    // may change while we read; stop as soon as the limit is passed.
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kPiece = 64 * 1024;
    while (in && bytes.size() <= maxBytes) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kPiece);
        in.read(reinterpret_cast<char*>(bytes.data() + had), kPiece);
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad() || bytes.size() > maxBytes) return std::nullopt;
    bytes.shrink_to_fit();
    return bytes;
}

}  // namespace sound
