// The program's folder on Windows, as 8-bit text in the system code page:
// it is handed to winmm's ...A calls.

#include "platform/ExecutableDir.h"
#include "systems/win32/SystemCodePagePath.h"

#include <windows.h>

#include <string>

namespace platform {

std::string executableDir() {
    std::wstring exe(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (length == 0) return {};
        if (length < exe.size()) {
            exe.resize(length);
            break;
        }
        exe.resize(exe.size() * 2);  // cut short: try a larger buffer
    }
    const std::size_t slash = exe.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return systemCodePagePath(exe.substr(0, slash));
}

}  // namespace platform
