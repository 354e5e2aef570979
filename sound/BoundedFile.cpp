#include "sound/BoundedFile.h"

#include "sound/RegularFile.h"

namespace sound {

std::optional<std::vector<std::uint8_t>> readBoundedFile(const std::string& path, std::size_t maxBytes) {
    std::optional<RegularFile> file = RegularFile::open(path);
    if (!file) return std::nullopt;
    return readBoundedFile(*file, maxBytes);
}

std::optional<std::vector<std::uint8_t>> readBoundedFile(RegularFile& file, std::size_t maxBytes) {
    if (file.size() > maxBytes) return std::nullopt;
    const std::size_t size = static_cast<std::size_t>(file.size());
    // Read up to one byte more than the size: a file that grows or shrinks
    // while we read it is being written, and is refused like a damaged one.
    std::vector<std::uint8_t> bytes(size + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const std::optional<std::size_t> got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (!got) return std::nullopt;
        if (*got == 0) break;
        filled += *got;
    }
    if (filled != size) return std::nullopt;
    bytes.pop_back();
    return bytes;
}

}  // namespace sound
