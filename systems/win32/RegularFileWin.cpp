#include "sound/RegularFile.h"

#include <windows.h>

#include <limits>

namespace sound {

namespace {
HANDLE asHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

// The path is 8-bit text in the system code page, as the ...A calls read it.
std::optional<RegularFile> RegularFile::open(const std::string& path) {
    // Others may go on reading it; a writer would change it under us.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;  // also a folder
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        CloseHandle(file);
        return std::nullopt;
    }
    return RegularFile(reinterpret_cast<std::intptr_t>(file), static_cast<std::uint64_t>(size.QuadPart));
}

RegularFile::RegularFile(RegularFile&& other) noexcept : handle_(other.handle_), size_(other.size_) {
    other.handle_ = kClosed;
}

RegularFile::~RegularFile() {
    if (handle_ != kClosed) CloseHandle(asHandle(handle_));
}

std::optional<std::size_t> RegularFile::read(std::uint8_t* into, std::size_t count) {
    constexpr std::size_t kMost = std::numeric_limits<DWORD>::max();
    const DWORD ask = static_cast<DWORD>(count < kMost ? count : kMost);
    DWORD got = 0;
    if (!ReadFile(asHandle(handle_), into, ask, &got, nullptr)) return std::nullopt;
    return got;
}

}  // namespace sound
