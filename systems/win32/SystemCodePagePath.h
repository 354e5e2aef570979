#pragma once
// Windows only: a path as 8-bit text for the ...A calls.

#include <string>

namespace platform {

// The path in the system code page; its short (8.3) form when the code page
// cannot spell the long one; empty when neither can be given faithfully.
std::string systemCodePagePath(const std::wstring& wide);

}  // namespace platform
