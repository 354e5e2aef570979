#pragma once
// A regular file opened once for reading, so what is checked is what is read:
// a name swapped for a pipe or a device between a check and an open cannot
// block the game. Each system provides the open (RegularFilePosix.cpp, or the
// Windows side's own).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sound {

class RegularFile {
public:
    // `path` opened for reading without waiting on anything, or nothing when
    // it cannot be opened or is not a regular file (a folder, a pipe, a device).
    static std::optional<RegularFile> open(const std::string& path);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // The size when it was opened.
    std::uint64_t size() const { return size_; }
    // Up to `count` bytes into `into`: how many were read (0 at the end), or
    // nothing on a read error.
    std::optional<std::size_t> read(std::uint8_t* into, std::size_t count);

private:
    RegularFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), size_(size) {}
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_;
    std::uint64_t size_;
};

}  // namespace sound
