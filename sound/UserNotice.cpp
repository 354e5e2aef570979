#include "sound/UserNotice.h"

#include <cstdio>

namespace sound {

void tellUser(std::string_view line) {
    std::fprintf(stderr, "petaricons: %.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

}  // namespace sound
