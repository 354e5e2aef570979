#include "systems/win32/WinNotices.h"

#include <windows.h>

#include <string>

#include "sound/UserNotice.h"

namespace sound {

void WinNotices::tell(std::string_view line) {
    tellUser(line);
    const std::string debugLine = "petaricons: " + std::string(line) + "\n";
    OutputDebugStringA(debugLine.c_str());
}

void WinNotices::showBox(std::string_view text) {
    // winmm's text is in the system code page. Task-modal: the game's window
    // takes no keys until the box is dismissed.
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    MessageBoxW(nullptr, wide.c_str(), BoxCaption, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

}  // namespace sound
