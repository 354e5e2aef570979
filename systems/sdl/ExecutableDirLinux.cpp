/*
 * The running executable's directory from the /proc/self/exe link, or an empty string when the
 * link cannot be read.
 */
#include "platform/ExecutableDir.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string executableDir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path().string();
}

}  // namespace platform
