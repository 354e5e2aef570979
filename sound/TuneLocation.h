#pragma once
// Where a tune named without a directory is looked for: the current working
// directory first, then beside the game's executable, so the game has its
// music wherever it is started from.

#include <optional>
#include <string>
#include <string_view>

namespace sound {

// The path to open for `name`, or nothing when no readable file is found.
// A name that already holds a directory is taken as it is.
std::optional<std::string> locateTune(std::string_view name, std::string_view exeDir);

}  // namespace sound
