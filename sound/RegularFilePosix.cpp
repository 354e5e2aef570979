#include "sound/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sound {

std::optional<RegularFile> RegularFile::open(const std::string& path) {
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    // It changes nothing for a regular file's reads.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        close(fd);
        return std::nullopt;
    }
    return RegularFile(fd, static_cast<std::uint64_t>(status.st_size));
}

RegularFile::RegularFile(RegularFile&& other) noexcept : handle_(other.handle_), size_(other.size_) {
    other.handle_ = kClosed;
}

RegularFile::~RegularFile() {
    if (handle_ != kClosed) close(static_cast<int>(handle_));
}

std::optional<std::size_t> RegularFile::read(std::uint8_t* into, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), into, count);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::nullopt;
    }
}

}  // namespace sound
