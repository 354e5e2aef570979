#pragma once
// What decoding a built-in picture throws when the file is not one we can read.

#include <stdexcept>

namespace gfx {

struct BadPicture : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace gfx
