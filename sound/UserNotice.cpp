#include "sound/UserNotice.h"

#include <cstdio>

namespace sound {

void tellUser(std::string_view line) {
    // Written piece by piece rather than formatted: the page's build then
    // carries no printf.
    std::fputs("petaricons: ", stderr);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace sound
