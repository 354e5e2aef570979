#pragma once
// UTF-8 to UTF-16 for the Windows W calls.

#include <string>
#include <string_view>

namespace platform {

// Invalid bytes become U+FFFD.
std::wstring widen(std::string_view utf8);

}  // namespace platform
