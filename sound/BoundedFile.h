#pragma once
// Reads a whole file that lies beside the game, up to a size limit, so a
// damaged or hostile file costs no more memory than a real one would.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sound/RegularFile.h"

namespace sound {

// The bytes of `path`, or nothing when it is not a regular file, cannot be
// read, holds more than `maxBytes`, or changes size while it is read.
std::optional<std::vector<std::uint8_t>> readBoundedFile(const std::string& path, std::size_t maxBytes);

// The same for a file already open: its size as it was at the open must be
// what it holds to the end.
std::optional<std::vector<std::uint8_t>> readBoundedFile(RegularFile& file, std::size_t maxBytes);

}  // namespace sound
