#pragma once
// The built-in picture files (field, sheet, icon) as the program carries
// them, byte for byte; each system's side decodes them its own way.

#include <cstdint>
#include <span>

namespace gfx {

std::span<const std::uint8_t> fieldFile();
std::span<const std::uint8_t> sheetFile();
std::span<const std::uint8_t> iconFile();

}  // namespace gfx
