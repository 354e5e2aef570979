/*
 * Hands out the picture and icon files linked into the program as read-only byte spans. Each span
 * pairs an array with its separately stored size, and nothing is decoded here.
 */
#include "gfx/PictureFiles.h"

#include <cstddef>

// Generated at build time from assets/ (cmake/EmbedFile.cmake).
namespace embedded {
// The arrays are declared without bounds, so each length comes only from its _size companion.
extern const unsigned char field_bmp[];
extern const std::size_t field_bmp_size;
extern const unsigned char sheet_bmp[];
extern const std::size_t sheet_bmp_size;
extern const unsigned char icon_ico[];
extern const std::size_t icon_ico_size;
}  // namespace embedded

namespace gfx {

std::span<const std::uint8_t> fieldFile() { return {embedded::field_bmp, embedded::field_bmp_size}; }
std::span<const std::uint8_t> sheetFile() { return {embedded::sheet_bmp, embedded::sheet_bmp_size}; }
std::span<const std::uint8_t> iconFile() { return {embedded::icon_ico, embedded::icon_ico_size}; }

}  // namespace gfx
