/*
 * Tests readability by opening the file once; the RegularFile closes it when destroyed.
 */
#include "sound/ReadableFile.h"

#include "sound/RegularFile.h"

namespace sound {

bool isReadableFile(const std::string& path) { return RegularFile::open(path).has_value(); }

}  // namespace sound
