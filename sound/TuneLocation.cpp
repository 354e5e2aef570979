/*
 * Tries the name as given, then, only for a bare name with a known executable directory, that name
 * joined onto the directory.
 */
#include "sound/TuneLocation.h"

#include "platform/PathSyntax.h"
#include "sound/ReadableFile.h"

namespace sound {

std::optional<std::string> locateTune(std::string_view name, std::string_view exeDir) {
    std::string here(name);
    if (isReadableFile(here)) return here;
    if (platform::hasDirectory(here) || exeDir.empty()) return std::nullopt;
    std::string beside = platform::joinPath(exeDir, here);
    if (isReadableFile(beside)) return beside;
    return std::nullopt;
}

}  // namespace sound
