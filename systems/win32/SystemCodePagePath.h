#pragma once
// Windows only: a path as 8-bit text for the ...A calls.

#include <windows.h>

#include <string>

namespace platform {

// The path in the system code page; its short (8.3) form when the code page
// cannot spell the long one; empty when neither can be given faithfully.
std::string systemCodePagePath(const std::wstring& wide);

// The conversion underneath, for any code page (the system's may be UTF-8):
// true with `out` set when every character has an exact spelling there.
// `convert` is WideCharToMultiByte, or a stand-in in tests.
using WideToMultiByte = int(WINAPI*)(UINT, DWORD, LPCWCH, int, LPSTR, int, LPCCH, LPBOOL);
bool toCodePage(const std::wstring& wide, unsigned codePage, std::string& out,
                WideToMultiByte convert = &WideCharToMultiByte);

}  // namespace platform
