#pragma once
// UTF-8 to UTF-16 for the Windows W calls, and back for what they give.

#include <string>
#include <string_view>

namespace platform {

// Invalid bytes become U+FFFD.
std::wstring widen(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);

}  // namespace platform
